// What the chapter list and the new-chapter popup share: a chapter's picture cut to the chapter
// frame, the player's pet standing on it, the pet's costumes, and the narrow-screen fit of their
// panel.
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
// Scales `panel` by `scale` about its centre, wherever its anchor lies: the narrow-screen moves
// of the panel's parts count from a panel shrunk toward the middle of the screen. A layout's
// "bg" is anchored at its corner, so scaling it alone would pull it toward the bottom left.
void scaleAboutCentre(eng::Node* panel, float scale);

}  // namespace hub
