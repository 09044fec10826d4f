// The pet's template and the assets that go with it.
#pragma once

#include <memory>

#include "engine/audio/audio.h"
#include "engine/world.h"

namespace scenes {

// The state the pet plays while it says the recording back.
inline constexpr const char* kTalkState = "Talk";

// The loudness (mean absolute sample over 256 samples) above which the pet
// takes a measurement for speech. A quiet room measures a few thousandths at
// most; a voice at a normal distance measures a few hundredths on its vowels.
inline constexpr float kSpeechLoudness = 0.01f;

// From the soil, where the pet's root is, down to the bottom of its vase,
// unscaled: a pet in its vase stands this much higher than one out of it.
inline constexpr float kVaseDepth = 1.05f;

// Prefab_Cactus: the cactus in its vase, with its face, animator, props, the
// pet behaviour, the voice loop and its muted capture source.
engine::ObjectTemplate cactusTemplate();

// One soap bubble, as the pet carries them (and a placement tool can make
// more): a foam sphere drawn only once lathered, its collider on the layer of
// bubbles not yet lathered, and its SoapBubble with the two splashes.
engine::ObjectTemplate soapBubbleTemplate();
// Fills `bubble` as the template does.
void buildSoapBubble(engine::SceneObject& bubble);

// Only the look of the pet and its animator, for the title screen.
void buildCactusModel(engine::SceneObject& root);

}  // namespace scenes
