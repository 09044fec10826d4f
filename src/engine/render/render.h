// The picture: what scene objects look like (meshes made of shapes, sprites,
// particle effects), the textures they use and the renderer that draws a frame.
//
// Gameplay puts MeshRenderer, SpriteRenderer and ParticleEffect components on
// scene objects; every one of them works without a GPU, so headless runs keep
// their state (colours, particles, the frame a video shows) and only the
// drawing is skipped. The renderer draws when a backend (the desktop window or
// an offscreen context for screenshots) has given it a GL context.
//
// Drawing order of a frame: the whole frame is cleared; then every camera by
// depth draws the layers of its culling mask into its viewport: opaque meshes
// with the depth buffer, then sprites, see-through meshes and particle
// effects (at sorting order 0) by sorting order and distance (a closed
// see-through shape shows only its near side, its outline thinning out);
// then the interface canvases over everything;
// the immediate-mode debug panel last. A camera leaves out the meshes wholly
// outside its view and draws each rounded box cut only as finely as its size
// on screen shows (Shape::detailOnScreen).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine {

class MeshRenderer;
class SpriteRenderer;
class ParticleEffect;

// An RGBA image, 8 bits a channel, rows from the top.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Bitmap() = default;
  Bitmap(int w, int h, Color fill = {1, 1, 1, 1});
  bool empty() const { return width <= 0 || height <= 0; }
  // x from the left, y from the top.
  Color pixel(int x, int y) const;
  void setPixel(int x, int y, Color c);
};

// Reads a PNG; an empty bitmap when it cannot.
Bitmap loadImage(const std::string& path);
// Decodes a PNG held in memory; an empty bitmap when it cannot.
Bitmap decodeImage(const std::vector<std::uint8_t>& png);
// False when the file cannot be written.
bool writePng(const Bitmap& image, const std::string& path);

// The world's textures by name: made in code or loaded from files. Sprites,
// interface images and video frames refer to them by name; a name that is not
// here draws as a plain rectangle of the element's colour.
class Textures : public Service {
 public:
  static Textures& in(World& world);

  void add(const std::string& name, Bitmap image);
  void add(const std::string& name, std::shared_ptr<const Bitmap> image);
  // Loads a file under that name; false (and nothing added) when unreadable.
  bool load(const std::string& name, const std::string& path);
  // Every .png of a folder under its file name without the extension
  // ("sponge" for sponge.png); the number loaded.
  int loadDirectory(const std::string& directory);
  // A texture of the assets folder (see engine/assets.h) under `name`; false
  // when the file is missing or unreadable, logged once, and whatever names
  // it draws as a plain rectangle.
  bool loadAsset(World& world, const std::string& name, std::string_view relative);
  // Takes a texture away; whatever still names it draws as a plain rectangle.
  void remove(std::string_view name);
  const Bitmap* find(std::string_view name) const;
  // Bumped by every add, so the renderer knows to upload again.
  std::uint64_t version(std::string_view name) const;
  // Counts the removes, so the renderer knows to let go of what it uploaded.
  std::uint64_t removals() const { return removals_; }

 private:
  struct Entry {
    std::shared_ptr<const Bitmap> image;
    std::uint64_t version = 0;
  };
  // Looked up by string_view without making a string: the renderer asks for
  // every textured thing every frame.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
  std::uint64_t nextVersion_ = 1;
  std::uint64_t removals_ = 0;
};

// A shape made in code. Sizes are in the object's local units; scale the
// object for other proportions.
struct Shape {
  enum class Kind {
    Box,         // 1 x 1 x 1, centred
    Sphere,      // diameter 1
    Cylinder,    // diameter 1, height 2 along y
    Capsule,     // diameter 1, height 2 along y, round ends
    Cone,        // base diameter 1 at y = -0.5, tip at y = 0.5
    RoundedBox,  // 1 x 1 x 1 with corners of radius `rounding`
    Quad,        // 1 x 1 in the xy plane, seen from -z (the camera's side)
  };
  Kind kind = Kind::Box;
  float rounding = 0.15f;
  int segments = 24;

  static Shape box() { return {Kind::Box}; }
  static Shape sphere(int segments = 24) { return {Kind::Sphere, 0, segments}; }
  static Shape cylinder(int segments = 24) { return {Kind::Cylinder, 0, segments}; }
  static Shape capsule(int segments = 24) { return {Kind::Capsule, 0, segments}; }
  static Shape cone(int segments = 24) { return {Kind::Cone, 0, segments}; }
  static Shape roundedBox(float rounding = 0.15f, int segments = 8) { return {Kind::RoundedBox, rounding, segments}; }
  static Shape quad() { return {Kind::Quad}; }
  friend bool operator==(const Shape&, const Shape&) = default;

  // How finely a mesh of the shape is cut, below its own `segments`: for a
  // rounded box the segments of the rounding along each local axis (at
  // least 1; -1: the shape's `segments`). Other shapes are always cut at
  // their `segments`.
  struct Detail {
    int x = -1, y = -1, z = -1;
    friend bool operator==(const Detail&, const Detail&) = default;
  };
  // The detail that looks the same as the full one for a shape whose local
  // unit spans `pixels` on screen along each axis.
  Detail detailOnScreen(Vec3 pixels) const;
};

// Triangles with a normal and a texture coordinate per vertex.
struct Mesh {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
  };
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  Vec3 boundsMin, boundsMax;

  static Mesh make(const Shape& shape, const Shape::Detail& detail = {});
};

// What render components share: an enabled flag and whether the object is
// shown at all.
class RenderComponent : public Component {
 public:
  bool enabled() const { return enabled_; }
  // Traces `renderer` (object, on) when the flag changes.
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

 private:
  bool enabled_ = true;
};

class MeshRenderer : public RenderComponent {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(Shape shape, Color color = {1, 1, 1, 1}) : shape_(shape), color_(color) {}

  const Shape& shape() const { return shape_; }
  void setShape(Shape s);
  const Mesh& mesh() const;

  // The colour of this renderer's own material; alpha below 1 draws it see-through.
  Color materialColor() const { return color_; }
  void setMaterialColor(Color c) { color_ = c; }
  // A texture drawn over the surface, tinted by the material colour; empty for none.
  const std::string& texture() const { return texture_; }
  void setTexture(std::string name) { texture_ = std::move(name); }
  // Unlit renderers show their colour as it is (screens, video quads).
  bool lit() const { return lit_; }
  void setLit(bool on) { lit_ = on; }

 protected:
  void attached() override;
  void detaching() override;

 private:
  Shape shape_;
  mutable std::shared_ptr<const Mesh> mesh_;
  Color color_{1, 1, 1, 1};
  std::string texture_;
  bool lit_ = true;
};

class SpriteRenderer : public RenderComponent {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::string texture, Color color = {1, 1, 1, 1})
      : texture_(std::move(texture)), color_(color) {}

  const std::string& texture() const { return texture_; }
  void setTexture(std::string name) { texture_ = std::move(name); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // Higher orders draw over lower ones; equal orders far to near.
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }
  // Size in local units; zero means the texture's pixels at 100 a unit (1 x 1
  // without a texture).
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) { size_ = s; }
  bool flipX() const { return flipX_; }
  void setFlipX(bool on) { flipX_ = on; }

 protected:
  void attached() override;
  void detaching() override;

 private:
  std::string texture_;
  Color color_{1, 1, 1, 1};
  int sortingOrder_ = 0;
  Vec2 size_{0, 0};
  bool flipX_ = false;
};

// Billboards emitted from the object's position, simulated in game time.
// The start colour is given to each particle when it is emitted, so a change
// shows on new particles while the old ones live out their time.
//
// A play lasts `duration` seconds of emission; a looping effect starts the
// next one at once, one that does not loop stops emitting at its end. Once an
// effect has stopped (by its end or by stop()) and its last particle has
// gone, its end action runs: nothing, deactivate its object, or destroy it,
// so a one-shot effect cloned from a template ends by itself.
class ParticleEffect : public RenderComponent {
 public:
  enum class EndAction { None, Deactivate, Destroy };

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    Color color;
    float size = 0;
    float age = 0;
    float lifetime = 1;
  };

  Color startColor() const { return startColor_; }
  void setStartColor(Color c) { startColor_ = c; }
  // Particles a second while playing.
  float emissionRate() const { return rate_; }
  void setEmissionRate(float perSecond) { rate_ = perSecond < 0 ? 0 : perSecond; }
  float startLifetime() const { return lifetime_; }
  void setStartLifetime(float s) { lifetime_ = s; }
  float startSpeed() const { return speed_; }
  void setStartSpeed(float s) { speed_ = s; }
  float startSize() const { return size_; }
  void setStartSize(float s) { size_ = s; }
  // Half angle of the cone of directions around the object's up, degrees.
  float spreadAngle() const { return spread_; }
  void setSpreadAngle(float degrees) { spread_ = degrees; }
  // World units per second squared, downwards.
  float gravity() const { return gravity_; }
  void setGravity(float g) { gravity_ = g; }
  // Particles fade to transparent over their life.
  bool fadeOut() const { return fade_; }
  void setFadeOut(bool on) { fade_ = on; }
  int maxParticles() const { return maxParticles_; }
  void setMaxParticles(int n) { maxParticles_ = n < 0 ? 0 : n; }
  const std::string& texture() const { return texture_; }
  void setTexture(std::string name) { texture_ = std::move(name); }
  // Starts playing on its first frame in the world (the default), or waits for play().
  bool playOnStart() const { return playOnStart_; }
  void setPlayOnStart(bool on) { playOnStart_ = on; }
  // Seconds of emission a play lasts.
  float duration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds > 0 ? seconds : 0; }
  bool looping() const { return looping_; }
  void setLooping(bool on) { looping_ = on; }
  EndAction endAction() const { return endAction_; }
  void setEndAction(EndAction action) { endAction_ = action; }

  void play();
  // Stops emitting; the particles alive live out their time.
  void stop();
  // Stops and removes every particle.
  void clear();
  // Emits n particles at once.
  void emit(int n);
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Called by the animation clock every frame.
  void advance(float dt);

 protected:
  void attached() override;
  void detaching() override;

 private:
  void spawn();
  float random01();

  Color startColor_{1, 1, 1, 1};
  float rate_ = 10;
  float lifetime_ = 1;
  float speed_ = 1;
  float size_ = 0.2f;
  float spread_ = 25;
  float gravity_ = 0;
  bool fade_ = true;
  int maxParticles_ = 200;
  std::string texture_;
  bool playOnStart_ = true;
  float duration_ = 5;
  bool looping_ = true;
  EndAction endAction_ = EndAction::None;
  bool playing_ = false;
  bool started_ = false;
  bool ending_ = false;  // stopped, its end action waiting for the last particle
  double elapsed_ = 0;   // into the current play
  float toEmit_ = 0;
  std::uint32_t seed_ = 0x9e3779b9u;
  std::vector<Particle> particles_;
};

// The light every lit mesh shares.
struct Lighting {
  Vec3 direction{-0.3f, -0.6f, 0.75f};  // where the light travels, world space
  float ambient = 0.5f;
  float diffuse = 0.6f;
};

namespace detail {
class Gpu;
}

// Draws the frame in the render stage when a backend has given it a GL
// context; does nothing otherwise.
class Renderer : public Service {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;
  static Renderer& in(World& world);

  Lighting& lighting() { return lighting_; }
  // The colour of a frame where no camera draws.
  Color emptyColor() const { return emptyColor_; }
  void setEmptyColor(Color c) { emptyColor_ = c; }

  // Render components in the world, in the order added (for the backends and tests).
  const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
  const std::vector<SpriteRenderer*>& sprites() const { return sprites_; }
  const std::vector<ParticleEffect*>& particleEffects() const { return particles_; }

  // ---- for the backends ----
  // Starts drawing into the current GL context's framebuffer `target`
  // (0: the window). False when the context lacks what the renderer needs.
  // programCache: a file that keeps the linked shader programs between runs
  // (empty: they are compiled every time).
  bool attachGpu(unsigned target = 0, const std::string& programCache = {});
  // Draws the next frames into another framebuffer of the same context.
  void setTarget(unsigned target);
  // Frees the GPU objects; the context must still be current.
  void detachGpu();
  bool hasGpu() const { return gpu_ != nullptr; }
  // The framebuffer the frame was drawn into, as it is now.
  Bitmap readFrame() const;
  // Frames drawn so far.
  int framesDrawn() const { return framesDrawn_; }
  // GL objects held now: textures of images, textures of texts, meshes.
  struct GpuObjects {
    int textures = 0, texts = 0, meshes = 0;
  };
  GpuObjects gpuObjects() const;

  std::vector<Slot> stages() const override { return {{Stage::Render}}; }
  void run(Stage, const Time&) override { render(); }
  void render();

 private:
  friend class MeshRenderer;
  friend class SpriteRenderer;
  friend class ParticleEffect;
  World& world_;
  Lighting lighting_;
  Color emptyColor_{0, 0, 0, 1};
  std::vector<MeshRenderer*> meshes_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<ParticleEffect*> particles_;
  std::unique_ptr<detail::Gpu> gpu_;
  int framesDrawn_ = 0;
};

}  // namespace engine
