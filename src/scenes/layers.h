// The physics layers of the game's scenes, as a project's layer list holds
// them. Rooms' layer masks are made of these (engine::layerBit).
#pragma once

namespace scenes {

inline constexpr int kDefaultLayer = 0;
// The pet's body collider: what the towel, the hair dryer and the doctor's
// tools look for.
inline constexpr int kBodyLayer = 8;
// The stack-jump game's blocks until they are judged (the pet's Mask_Bloc).
inline constexpr int kBlocLayer = 20;
// The gym's ball (Football_Mask).
inline constexpr int kFootballLayer = 21;
// The kitchen: the bowl and the oatmeal in it (what the milk, the oatmeal and
// the spoon aim at), the pet's kitchen mouth (what the food, the full spoon
// and the tissue aim at), and the fruits the finger picks up.
inline constexpr int kBowlLayer = 13;
inline constexpr int kMouthLayer = 14;
inline constexpr int kFruitLayer = 15;
// The bedroom's flat pick targets, each its own so that each pick test finds
// only its object: the folded blanket, the sleeping mask, the living
// mosquitoes (a swatted one moves to the default layer).
inline constexpr int kBlanketWrapLayer = 16;
inline constexpr int kSleepingMaskLayer = 17;
inline constexpr int kMosquitoLayer = 18;

// The bathroom. Soap bubbles on the pet wait on kSoapBubbleOffLayer to be
// lathered (the sponge's and the shampoo's rays); lathered they go to layer 6
// (the shower's box), rinsed to layer 12, both fixed by the bubbles
// themselves (bathroom::kLatheredLayer, kRinsedLayer). Tooth paste blobs sit
// on kToothPastLayer for the toothbrush's ray. The tools are on the default
// layer, where the press ray looks for them.
inline constexpr int kSoapBubbleOnLayer = 6;
inline constexpr int kSoapBubbleOffLayer = 10;
inline constexpr int kToothPastLayer = 11;
inline constexpr int kSoapBubbleRinsedLayer = 12;

// The doctor's office: what only its X-ray camera draws. The skeleton, the
// viruses (what the forceps' tip picks), the bin (where the tip drops them)
// and the forceps (what a press takes up again). The main camera leaves these
// layers out, so the inside of the pet shows only in the X-ray view.
inline constexpr int kRentgenLayer = 22;
inline constexpr int kVirusLayer = 23;
inline constexpr int kCorbeilleLayer = 24;
inline constexpr int kAdsonKocherLayer = 25;

}  // namespace scenes
