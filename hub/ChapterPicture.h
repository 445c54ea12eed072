// What the chapter list and the new-chapter popup share: a chapter's picture cut to the chapter
// frame, the player's pet standing on it, and the pet's costumes.
#pragma once

namespace eng {
class Node;
class Sprite;
class SkeletonAnimation;
}  // namespace eng

namespace hub {

// Adds to `frame` a clipping node (named "grade_clip", z-order 100, stencil "xuanguan/chambg.png")
// holding "level/bg%d.png" of chapter k (1 to 25) at the frame's centre; null when the picture is
// missing.
eng::Sprite* addChapterPicture(eng::Node* frame, int chapter);
// The "petskin" skeleton on `picture`, looping "idle" at a random place across its lower half,
// facing the picture's centre and wearing the player's hat and scarf; null without the skeleton.
eng::SkeletonAnimation* addChapterPet(eng::Node* picture);
// An owned costume on `pet`: scarves (above 19) on the slot "ribbon", hats on "hat".
void dressCostume(eng::SkeletonAnimation* pet, int costume);

}  // namespace hub
