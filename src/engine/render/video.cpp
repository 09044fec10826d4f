/*
 * Turns a list of pictures into timed playback on a mesh or an interface image. A clip numbers its
 * in-code pictures first and its file pictures after them, decoding the latter on request and
 * remembering them only weakly. The player turns accumulated game time into a frame number, and
 * when that changes it puts the picture into the shared textures under its own name and points the
 * target at that name. The target's earlier texture is saved when the first picture goes on and
 * put back on stop, on a change of target and on detaching.
 */
#include "engine/render/video.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets.h"
#include "engine/interface/ui.h"
#include "engine/render/clock.h"
#include "engine/world.h"

namespace engine {

namespace detail {

// A clip's frames as their files hold them, each with the picture decoded
// from it while something (a player's texture) still holds that picture.
struct VideoFiles {
  struct Frame {
    std::vector<std::uint8_t> png;
    // Weak, so the clip itself never keeps a decoded picture in memory; a shared pointer here
    // would pile up each frame once shown.
    std::weak_ptr<const Bitmap> decoded;
  };
  std::vector<Frame> frames;
};

}  // namespace detail

namespace {

// An unreadable file gives no bytes, which isPng then refuses by size.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The PNG signature and a header of a picture with pixels: what can be known
// without decoding it.
bool isPng(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Comes to 24, so the size check below also covers the reads up to bytes[23].
  constexpr std::size_t kHeaderEnd = 8 + 8 + 8;  // signature, chunk length and type, width and height
  if (bytes.size() < kHeaderEnd || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    return false;
  const bool header = bytes[12] == 'I' && bytes[13] == 'H' && bytes[14] == 'D' && bytes[15] == 'R';
  // The size is four bytes, so it is non-zero as soon as one of them is; their order does not
  // matter here.
  const bool width = bytes[16] | bytes[17] | bytes[18] | bytes[19];
  const bool height = bytes[20] | bytes[21] | bytes[22] | bytes[23];
  return header && width && height;
}

}  // namespace

int VideoClip::frameCount() const {
  return static_cast<int>(frames.size() + (files ? files->frames.size() : 0));
}

std::shared_ptr<const Bitmap> VideoClip::frame(int index) const {
  if (index < 0) return nullptr;
  auto i = static_cast<std::size_t>(index);
  if (i < frames.size()) return frames[i];
  // File frames continue the numbering: with 3 frames made in code, index 5 becomes file frame 2.
  i -= frames.size();
  if (!files || i >= files->frames.size()) return nullptr;
  auto& file = files->frames[i];
  if (auto held = file.decoded.lock()) return held;
  Bitmap picture = decodeImage(file.png);
  if (picture.empty()) return nullptr;
  auto decoded = std::make_shared<const Bitmap>(std::move(picture));
  file.decoded = decoded;
  return decoded;
}

int VideoClip::decodedFrames() const {
  int n = static_cast<int>(frames.size());
  if (files)
    for (const auto& file : files->frames) n += file.decoded.expired() ? 0 : 1;
  return n;
}

std::shared_ptr<VideoClip> VideoClip::fromFiles(std::string name, const std::vector<std::string>& paths,
                                                float frameRate) {
  auto clip = std::make_shared<VideoClip>();
  clip->name = std::move(name);
  clip->frameRate = frameRate;
  clip->files = std::make_shared<detail::VideoFiles>();
  for (const auto& path : paths) {
    std::vector<std::uint8_t> bytes = readFile(path);
    // A skipped file leaves no gap: if the second of three paths is refused, the third becomes
    // frame 1.
    if (isPng(bytes)) clip->files->frames.push_back({std::move(bytes), {}});
  }
  return clip;
}

std::shared_ptr<VideoClip> VideoClip::fromDirectory(std::string name, const std::string& directory, float frameRate) {
  std::vector<std::string> paths;
  std::error_code ec;
  // With `ec`, a folder that cannot be opened yields no entries instead of throwing, and the clip
  // comes out empty.
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
    if (entry.path().extension() == ".png") paths.push_back(entry.path().string());
  // Directory order is unspecified. The sort compares text, so "10.png" comes before "2.png"
  // unless numbers are zero-padded.
  std::sort(paths.begin(), paths.end());
  return fromFiles(std::move(name), paths, frameRate);
}

std::shared_ptr<VideoClip> loadVideoAsset(World& world, std::string field, std::string_view relative, float frameRate) {
  const std::filesystem::path root = assetsDirectory();
  // Without the check, an empty root would leave `relative` to be looked up in the working
  // directory.
  const std::filesystem::path folder = root.empty() ? std::filesystem::path() : root / relative;
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_directory(folder, ec)) {
    auto clip = VideoClip::fromDirectory(field, folder.string(), frameRate);
    if (clip->frameCount() > 0) return clip;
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
  // Stops before the swap, so the trace names the old clip. A paused or ended player still has a
  // frame and needs this too, or play() would not show frame 0 of the new clip.
  if (playing_ || frame_ >= 0) stop();
  clip_ = std::move(clip);
  if (playOnAssign_) play();
}

void VideoPlayer::setTarget(MeshRenderer* quad) {
  // Must come before the pointers change: the saved texture belongs to the old target.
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
  if (!clip_ || clip_->frameCount() == 0 || playing_) return;
  playing_ = true;
  traceState("play");
  if (frame_ < 0) show(0);
}

void VideoPlayer::stop() {
  // Taken before the reset, so stopping an idle player traces nothing.
  bool was = playing_ || frame_ >= 0;
  playing_ = false;
  time_ = 0;
  frame_ = -1;
  restoreTarget();
  if (was) traceState("stop");
}

void VideoPlayer::pause() { playing_ = false; }

void VideoPlayer::advance(float dt) {
  if (!playing_ || !clip_ || clip_->frameCount() == 0 || !object().activeInHierarchy()) return;
  time_ += dt;
  const int count = clip_->frameCount();
  // The slack lets a time a hair short of a frame's start count as having reached it. A rate of
  // zero or less stays on frame 0 and so never ends.
  int f = clip_->frameRate > 0 ? static_cast<int>(std::floor(time_ * clip_->frameRate + kTimeSlack)) : 0;
  if (f >= count) {
    if (looping_) {
      // For 24 frames at 12 a second, time 2.25 gives f = 27; the time wraps to 0.25 and f to 3.
      // The length cannot be zero here, since reaching `count` takes a positive rate.
      time_ = std::fmod(time_, static_cast<double>(clip_->length()));
      f %= count;
    } else {
      // The last frame stays on the target until stop(); clearing `playing_` keeps "end" from
      // being traced again on the next tick.
      f = count - 1;
      playing_ = false;
      traceState("end");
    }
  }
  if (f != frame_) show(f);
}

void VideoPlayer::show(int f) {
  // Set even if the picture turns out not to decode, so advance() moves on rather than retrying it
  // each tick.
  frame_ = f;
  if (!clip_ || f < 0 || f >= clip_->frameCount()) return;
  // The texture holds the picture shown, and only that: the one before goes
  // as this one replaces it (unless another player still shows it).
  std::shared_ptr<const Bitmap> picture = clip_->frame(f);
  if (!picture) {
    // A file that passed for a picture when the clip was loaded but does not
    // decode: the frame before stays on screen.
    world().log().once("video:" + clip_->name + ":" + std::to_string(f),
                       "video " + clip_->name + ": frame " + std::to_string(f) + " does not decode");
    return;
  }
  Textures::in(world()).add(textureName_, std::move(picture));
  if (!quad_ && !image_) {
    if (auto* m = object().getComponent<MeshRenderer>())
      quad_ = m;
    else if (auto* i = object().getComponent<Image>())
      image_ = i;
  }
  if (MeshRenderer* q = quad_.get()) {
    // Saved only the first time; on later frames the target already carries the player's own
    // texture name, which would overwrite the original.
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
  // Makes a second call harmless, as when a stopped player is detached.
  if (!saved_) return;
  saved_ = false;
  if (MeshRenderer* q = quad_.get())
    q->setTexture(savedTexture_);
  else if (Image* i = image_.get())
    i->setSprite(savedTexture_);
}

}  // namespace engine
