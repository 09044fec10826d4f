#include "engine/render/video.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets.h"
#include "engine/interface/ui.h"
#include "engine/render/clock.h"
#include "engine/world.h"

namespace engine {

std::shared_ptr<VideoClip> VideoClip::fromFiles(std::string name, const std::vector<std::string>& paths,
                                                float frameRate) {
  auto clip = std::make_shared<VideoClip>();
  clip->name = std::move(name);
  clip->frameRate = frameRate;
  for (const auto& path : paths) {
    Bitmap b = loadImage(path);
    if (!b.empty()) clip->frames.push_back(std::make_shared<const Bitmap>(std::move(b)));
  }
  return clip;
}

std::shared_ptr<VideoClip> VideoClip::fromDirectory(std::string name, const std::string& directory, float frameRate) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
    if (entry.path().extension() == ".png") paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return fromFiles(std::move(name), paths, frameRate);
}

std::shared_ptr<VideoClip> loadVideoAsset(World& world, std::string field, std::string_view relative, float frameRate) {
  const std::filesystem::path root = assetsDirectory();
  const std::filesystem::path folder = root.empty() ? std::filesystem::path() : root / relative;
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_directory(folder, ec)) {
    auto clip = VideoClip::fromDirectory(field, folder.string(), frameRate);
    if (!clip->frames.empty()) return clip;
  }
  const std::string name(relative);
  world.log().once("asset:" + name, "missing video " + name + (root.empty() ? " (no assets folder)" : "") + ": " +
                                        field + " goes without it");
  return nullptr;
}

void VideoPlayer::attached() {
  auto& clock = detail::AnimationClock::in(world());
  clock.add(this);
  textureName_ = "video:" + object().name() + ":" + std::to_string(clock.nextVideoId());
}

void VideoPlayer::detaching() {
  detail::AnimationClock::in(world()).remove(this);
  // Its target gets its own look back, and its frame texture goes: every
  // player has a texture name of its own, so nothing else will ever free it.
  restoreTarget();
  Textures::in(world()).remove(textureName_);
}

void VideoPlayer::setClip(std::shared_ptr<const VideoClip> clip) {
  if (playing_ || frame_ >= 0) stop();
  clip_ = std::move(clip);
  if (playOnAssign_) play();
}

void VideoPlayer::setTarget(MeshRenderer* quad) {
  restoreTarget();
  quad_ = quad;
  image_ = nullptr;
  if (frame_ >= 0) show(frame_);
}

void VideoPlayer::setTarget(Image* image) {
  restoreTarget();
  image_ = image;
  quad_ = nullptr;
  if (frame_ >= 0) show(frame_);
}

void VideoPlayer::traceState(const char* state) {
  world()
      .trace()
      .event("video")
      .field("object", object().name())
      .field("clip", clip_ ? clip_->name : "")
      .field("state", state);
}

void VideoPlayer::play() {
  if (!clip_ || clip_->frames.empty() || playing_) return;
  playing_ = true;
  traceState("play");
  if (frame_ < 0) show(0);
}

void VideoPlayer::stop() {
  bool was = playing_ || frame_ >= 0;
  playing_ = false;
  time_ = 0;
  frame_ = -1;
  restoreTarget();
  if (was) traceState("stop");
}

void VideoPlayer::pause() { playing_ = false; }

void VideoPlayer::advance(float dt) {
  if (!playing_ || !clip_ || clip_->frames.empty() || !object().activeInHierarchy()) return;
  time_ += dt;
  const auto count = static_cast<int>(clip_->frames.size());
  int f = clip_->frameRate > 0 ? static_cast<int>(std::floor(time_ * clip_->frameRate + kTimeSlack)) : 0;
  if (f >= count) {
    if (looping_) {
      time_ = std::fmod(time_, static_cast<double>(clip_->length()));
      f %= count;
    } else {
      f = count - 1;
      playing_ = false;
      traceState("end");
    }
  }
  if (f != frame_) show(f);
}

void VideoPlayer::show(int f) {
  frame_ = f;
  if (!clip_ || f < 0 || f >= static_cast<int>(clip_->frames.size())) return;
  Textures::in(world()).add(textureName_, clip_->frames[static_cast<std::size_t>(f)]);
  if (!quad_ && !image_) {
    if (auto* m = object().getComponent<MeshRenderer>())
      quad_ = m;
    else if (auto* i = object().getComponent<Image>())
      image_ = i;
  }
  if (MeshRenderer* q = quad_.get()) {
    if (!saved_) savedTexture_ = q->texture();
    saved_ = true;
    q->setTexture(textureName_);
  } else if (Image* i = image_.get()) {
    if (!saved_) savedTexture_ = i->sprite();
    saved_ = true;
    i->setSprite(textureName_);
  }
}

void VideoPlayer::restoreTarget() {
  if (!saved_) return;
  saved_ = false;
  if (MeshRenderer* q = quad_.get())
    q->setTexture(savedTexture_);
  else if (Image* i = image_.get())
    i->setSprite(savedTexture_);
}

}  // namespace engine
