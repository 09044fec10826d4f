// Render components and the world's texture library; none of this needs a GPU.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/assets.h"
#include "engine/render/clock.h"
#include "engine/render/render.h"

namespace engine {

// ================================================================== textures

Textures& Textures::in(World& world) {
  if (auto* t = world.service<Textures>()) return *t;
  return world.addService<Textures>();
}

void Textures::add(const std::string& name, Bitmap image) {
  add(name, std::make_shared<const Bitmap>(std::move(image)));
}

// A null image leaves whatever stands under the name untouched. Otherwise the entry is replaced
// and takes the next number from a counter shared by all names, so replacing a picture always
// changes what version() reports for it.
void Textures::add(const std::string& name, std::shared_ptr<const Bitmap> image) {
  if (!image) return;
  entries_[name] = {std::move(image), nextVersion_++};
}

bool Textures::load(const std::string& name, const std::string& path) {
  // The image is decoded before the library is touched, so a failed load keeps an earlier texture
  // of that name.
  Bitmap image = loadImage(path);
  if (image.empty()) return false;
  add(name, std::move(image));
  return true;
}

int Textures::loadDirectory(const std::string& directory) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code, a directory that cannot be opened gives no files and a count of 0.
  for (const auto& e : std::filesystem::directory_iterator(directory, ec))
    if (e.path().extension() == ".png") files.push_back(e.path());
  // Directory order is unspecified; sorting makes the load order, and so the version numbers, the
  // same on every machine.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const auto& f : files) loaded += load(f.stem().string(), f.string()) ? 1 : 0;
  return loaded;
}

bool Textures::loadAsset(World& world, const std::string& name, std::string_view relative) {
  auto file = findAsset(world, relative, name);
  if (!file) return false;
  if (load(name, file->string())) return true;
  world.log().once("asset:" + file->string(), "cannot read " + file->string() + ": " + name + " goes without it");
  return false;
}

void Textures::remove(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return;
  entries_.erase(it);
  ++removals_;
}

const Bitmap* Textures::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.image.get();
}

std::uint64_t Textures::version(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? 0 : it->second.version;
}

// ================================================================ components

bool RenderComponent::isActiveAndEnabled() const { return enabled_ && object().activeInHierarchy(); }

void RenderComponent::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!object().beingBuilt()) world().trace().event("renderer").field("object", object().name()).field("on", on);
}

void MeshRenderer::setShape(Shape s) {
  if (s == shape_) return;
  shape_ = s;
  // Only dropped here; mesh() finds or builds the new one when it is next asked for.
  mesh_.reset();
}

const Mesh& MeshRenderer::mesh() const {
  if (!mesh_) {
    // Renderers of the same shape share one mesh; shapes are few and never change.
    static std::map<std::tuple<int, float, int>, std::weak_ptr<const Mesh>> cache;
    // The key must hold every field of the shape that changes its mesh, or two different shapes
    // would share one.
    auto key = std::tuple{static_cast<int>(shape_.kind), shape_.rounding, shape_.segments};
    // The cache holds weak pointers, so a mesh goes with its last renderer; an expired entry locks
    // to null and is built again.
    mesh_ = cache[key].lock();
    if (!mesh_) {
      mesh_ = std::make_shared<const Mesh>(Mesh::make(shape_));
      cache[key] = mesh_;
    }
  }
  return *mesh_;
}

void MeshRenderer::attached() { Renderer::in(world()).meshes_.push_back(this); }
// The renderer keeps plain pointers, so a component must take itself off the list before it goes.
void MeshRenderer::detaching() { std::erase(Renderer::in(world()).meshes_, this); }

void SpriteRenderer::attached() { Renderer::in(world()).sprites_.push_back(this); }
void SpriteRenderer::detaching() { std::erase(Renderer::in(world()).sprites_, this); }

// ================================================================= particles

void ParticleEffect::attached() {
  Renderer::in(world()).particles_.push_back(this);
  detail::AnimationClock::in(world()).add(this);
  // Each effect has its own sequence, so effects never change the game's random numbers.
  for (char c : object().name()) seed_ = (seed_ ^ static_cast<std::uint8_t>(c)) * 16777619u;
  // The shifts and xors in random01() would turn a zero seed into zero for ever.
  if (seed_ == 0) seed_ = 1;
}

void ParticleEffect::detaching() {
  std::erase(Renderer::in(world()).particles_, this);
  detail::AnimationClock::in(world()).remove(this);
}

void ParticleEffect::play() {
  // Marks the start as decided, so the first advance() does not overrule this call with
  // playOnStart_.
  started_ = true;
  // Playing again while already playing keeps the clock and the emission fraction; after a stop
  // both begin anew, and a pending end action is called off.
  if (!playing_) {
    toEmit_ = 0;
    elapsed_ = 0;
  }
  playing_ = true;
  ending_ = false;
}

void ParticleEffect::stop() {
  started_ = true;
  // Living particles play out, and advance() runs the end action once they are gone. Stopping an
  // effect that is not playing sets off no end action.
  if (playing_) ending_ = true;
  playing_ = false;
}

void ParticleEffect::clear() {
  stop();
  particles_.clear();
}

void ParticleEffect::emit(int n) {
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles_; ++i) spawn();
}

float ParticleEffect::random01() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void ParticleEffect::spawn() {
  // The square root spreads directions about evenly over the cone instead of crowding its axis:
  // with a spread of 30 degrees, a draw of 0.25 gives 15 degrees, so a quarter of the particles
  // fall within half the angle.
  const float theta = spread_ * kDegToRad * std::sqrt(random01());
  const float phi = 2 * 3.14159265f * random01();
  Quat q = object().rotation();
  Vec3 up = q * Vec3{0, 1, 0}, right = q * Vec3{1, 0, 0}, fwd = q * Vec3{0, 0, 1};
  Vec3 dir = up * std::cos(theta) + (right * std::cos(phi) + fwd * std::sin(phi)) * std::sin(theta);
  Particle p;
  p.position = object().position();
  p.velocity = dir * speed_;
  p.color = startColor_;
  p.size = size_;
  p.lifetime = lifetime_ > 0 ? lifetime_ : 0.001f;
  particles_.push_back(p);
}

void ParticleEffect::advance(float dt) {
  if (!isActiveAndEnabled()) return;
  if (!started_) {
    // Decided on the first frame, so that a builder may still turn it off.
    started_ = true;
    playing_ = playOnStart_;
  }
  // Old particles move before new ones are emitted, so a new one is first seen at the emitter with
  // age 0.
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity_ * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (playing_) {
    // A play that does not loop emits only up to its end.
    float emitting = dt;
    elapsed_ += dt;
    const bool over = !looping_ && elapsed_ + kTimeSlack >= duration_;
    // Takes off the part of the step past the end: with a duration of 1, a step of 0.1 that
    // reaches 1.05 emits for 0.05 only.
    if (over) emitting -= static_cast<float>(std::max(0.0, elapsed_ - duration_));
    // The fraction carries over between frames: a rate of 10 at 60 frames a second adds about 0.17
    // a frame, one particle every sixth frame.
    toEmit_ += rate_ * std::max(0.0f, emitting);
    while (toEmit_ >= 1) {
      toEmit_ -= 1;
      // A full effect still uses up its due particles, so they do not burst out later when room
      // appears.
      if (static_cast<int>(particles_.size()) < maxParticles_) spawn();
    }
    if (over) {
      playing_ = false;
      ending_ = true;
    } else if (looping_ && duration_ > 0 && elapsed_ >= duration_) {
      elapsed_ = std::fmod(elapsed_, static_cast<double>(duration_));
    }
  }
  if (!ending_ || !particles_.empty()) return;
  // Cleared before the action, so that it runs once for each ending.
  ending_ = false;
  switch (endAction_) {
    case EndAction::None:
      break;
    case EndAction::Deactivate:
      object().setActive(false);
      break;
    case EndAction::Destroy:
      world().destroy(object());
      break;
  }
}

// ==================================================================== clock

namespace detail {

AnimationClock& AnimationClock::in(World& world) {
  if (auto* c = world.service<AnimationClock>()) return *c;
  return world.addService<AnimationClock>();
}

}  // namespace detail

}  // namespace engine
