// The animation clock: advances animators, particle effects and video players
// in game time, at the Animation stage: after behaviours and frame tasks have
// had their say for the frame, right before the tweens, before the after-frame
// hooks and the picture. It runs headless too, where nothing is drawn.
#pragma once

#include <vector>

#include "engine/world.h"

namespace engine {

class Animator;
class ParticleEffect;
class VideoPlayer;

namespace detail {

class AnimationClock : public Service {
 public:
  static AnimationClock& in(World& world);

  void add(Animator* a) { animators_.push_back(a); }
  void add(ParticleEffect* p) { particles_.push_back(p); }
  void add(VideoPlayer* v) { videos_.push_back(v); }
  void remove(Animator* a) { std::erase(animators_, a); }
  void remove(ParticleEffect* p) { std::erase(particles_, p); }
  void remove(VideoPlayer* v) { std::erase(videos_, v); }

  std::vector<Slot> stages() const override { return {{Stage::Animation}}; }
  void run(Stage, const Time& time) override { advance(time.deltaTime); }
  void advance(float dt);
  int nextVideoId() { return ++videoIds_; }

 private:
  int videoIds_ = 0;
  std::vector<Animator*> animators_;
  std::vector<ParticleEffect*> particles_;
  std::vector<VideoPlayer*> videos_;
  // The copies a frame advances, kept so that a frame allocates nothing.
  std::vector<Animator*> animatorsNow_;
  std::vector<ParticleEffect*> particlesNow_;
  std::vector<VideoPlayer*> videosNow_;
};

}  // namespace detail
}  // namespace engine
