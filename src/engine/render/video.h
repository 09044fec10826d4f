// Video: a clip is a sequence of frames (made in code or loaded from image
// files) at a frame rate; a player shows it on a quad's MeshRenderer or on an
// interface Image, looping or once, in game time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/render/render.h"

namespace engine {

class Image;

namespace detail {
struct VideoFiles;
}

// A clip made in code holds its frames decoded; one loaded from files keeps
// them as they are in the files (a tenth of the size or less) and decodes a
// frame when a player shows it, so a room can hold many clips of large frames
// and pay for the few pictures on screen.
struct VideoClip {
  std::string name;
  float frameRate = 12;
  // The frames made in code, shown before those of the files.
  std::vector<std::shared_ptr<const Bitmap>> frames;
  // The frames of files, after those; null for a clip made in code.
  std::shared_ptr<detail::VideoFiles> files = nullptr;

  int frameCount() const;
  float length() const { return frameRate > 0 ? static_cast<float>(frameCount()) / frameRate : 0.0f; }
  // Frame `index`'s picture; null out of range or when its file does not
  // decode. A file's frame is decoded again only once nothing holds it.
  std::shared_ptr<const Bitmap> frame(int index) const;
  // How many frames are held decoded now: those made in code, and those of
  // the files that a player shows.
  int decodedFrames() const;
  // Frames from image files in the order given; files that cannot be read or
  // are not images are skipped. The clip is empty when none could be read.
  static std::shared_ptr<VideoClip> fromFiles(std::string name, const std::vector<std::string>& paths, float frameRate);
  // Every .png of a folder, in name order.
  static std::shared_ptr<VideoClip> fromDirectory(std::string name, const std::string& directory, float frameRate);
};

class World;

// A clip of the assets folder (see engine/assets.h): every .png of the folder
// `relative` ("video/dream1"), named after the field that holds it, so the
// trace names it. A missing or empty folder is logged once and gives null:
// the player that gets it shows nothing.
std::shared_ptr<VideoClip> loadVideoAsset(World& world, std::string field, std::string_view relative, float frameRate);

class VideoPlayer : public Component {
 public:
  // The clip shown; assigning one stops the previous clip.
  void setClip(std::shared_ptr<const VideoClip> clip);
  const VideoClip* clip() const { return clip_.get(); }
  bool isLooping() const { return looping_; }
  void setLooping(bool on) { looping_ = on; }
  // Plays as soon as a clip is assigned.
  bool playOnAssign() const { return playOnAssign_; }
  void setPlayOnAssign(bool on) { playOnAssign_ = on; }

  // Where the frames go. Without one the player takes a MeshRenderer on its
  // own object, else an Image there.
  void setTarget(MeshRenderer* quad);
  void setTarget(Image* image);

  // Traces `video` (object, clip, state "play", "stop" or "end").
  void play();
  // Back to the first frame; the target gets its own texture back.
  void stop();
  void pause();
  bool isPlaying() const { return playing_; }
  // The frame shown, -1 before the first.
  int frame() const { return frame_; }
  double time() const { return time_; }
  // The texture name under which the player's current frame is found.
  const std::string& textureName() const { return textureName_; }

  // Called by the animation clock every frame.
  void advance(float dt);

 protected:
  void attached() override;
  void detaching() override;

 private:
  void show(int frame);
  void restoreTarget();
  void traceState(const char* state);

  std::shared_ptr<const VideoClip> clip_;
  Ref<MeshRenderer> quad_;
  Ref<Image> image_;
  std::string savedTexture_;
  bool saved_ = false;
  std::string textureName_;
  bool looping_ = true;
  bool playOnAssign_ = false;
  bool playing_ = false;
  int frame_ = -1;
  double time_ = 0;
};

}  // namespace engine
