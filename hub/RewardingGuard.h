// The hub's busy guard, `LevelScene::rewarding`, raised and lowered through holds. Buttons that
// must not act while a popup animates or a reward flies read the plain flag as before; only the
// writing goes through here.
//
// A hold belongs to the node that raised it: it lets go when that node's work ends (release) or
// when the node leaves the scene, whichever comes first, so a popup cut short by a scene
// replacement, a close in the middle of a show or a removal can never leave the guard set. The
// flag is up while any hold is held. Work that goes on after its popup leaves (a claim whose
// reward then flies on the hub) takes the hold over with handOn; the new holder releases it.
#pragma once

namespace eng {
class Node;
}

namespace guard {

// Raises `LevelScene::rewarding` for `owner`. A second raise by the same owner is the same hold.
void raise(eng::Node* owner);
// Lets go of `owner`'s hold; nothing when it holds none.
void release(eng::Node* owner);
// Moves `from`'s hold to `to`, which then releases it (or lets go when it leaves the scene). When
// `from` holds none, `to` raises one.
void handOn(eng::Node* from, eng::Node* to);
bool holds(const eng::Node* owner);
// Number of holds now held (tests and the soak's diagnostics).
int heldCount();
// Drops every hold: a new hub starts with no guard held.
void releaseAll();

}  // namespace guard
