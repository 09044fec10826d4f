// The GL side of the renderer. Internal to the render library.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/render.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Camera;

namespace detail {

using Mat4 = std::array<float, 16>;  // column major

Mat4 multiply(const Mat4& a, const Mat4& b);
// Translation, rotation and scale.
Mat4 trs(Vec3 t, Quat r, Vec3 s);
Mat4 ortho(float left, float right, float bottom, float top);

class Gpu {
 public:
  explicit Gpu(unsigned target, std::string programCache = {});
  void setTarget(unsigned target) { target_ = target; }
  ~Gpu();
  Gpu(const Gpu&) = delete;
  Gpu& operator=(const Gpu&) = delete;
  bool ok() const { return ok_; }
  // Frees every GL object; the context must be current.
  void release();

  void drawFrame(World& world, Renderer& renderer);
  Bitmap read(int width, int height) const;
  Renderer::GpuObjects objects() const {
    return {static_cast<int>(textures_.size()), static_cast<int>(texts_.size()), static_cast<int>(meshes_.size())};
  }

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int count = 0;
  };
  struct GpuTexture {
    unsigned id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
  };
  struct TextTexture {
    unsigned id = 0;
    int width = 0, height = 0;
    int lastUsed = 0;
  };
  // A mesh, a sprite or a particle effect to draw and its distance along the
  // view: the opaque meshes near to far, then the see-through ones, the
  // sprites and the effects (at sorting order 0) far to near.
  struct Blended {
    int order;
    float depth;
    const MeshRenderer* mesh;
    const SpriteRenderer* sprite;
    const ParticleEffect* effect;
  };
  struct Program {
    unsigned id = 0;
    int mvp = -1, normal = -1, color = -1, tex = -1, light = -1, ambient = -1, diffuse = -1, uv = -1, view = -1,
        tint = -1;
  };

  // The four programs, in the order of their sources.
  std::array<Program*, 4> programs() { return {&lit_, &litPlain_, &textured_, &flat_}; }
  std::array<const Program*, 4> programs() const { return {&lit_, &litPlain_, &textured_, &flat_}; }
  bool buildPrograms();
  // Takes the linked program p (0: none) with its uniforms' places.
  static bool locate(unsigned p, Program& out);
  // The programs as an earlier run kept them in the cache file; false when
  // there are none for this driver and these sources.
  bool loadPrograms(const std::string& key);
  void savePrograms(const std::string& key) const;
  Program& use(bool lit, unsigned tex);
  // The camera clears colour and depth over the whole screen.
  bool clearsScreen(const Camera& camera) const;
  const GpuMesh& meshFor(const MeshRenderer& m, const Shape::Detail& detail);
  GpuMesh upload(const Mesh& mesh);
  // The texture of that name, or the plain white one; sets its size when known.
  unsigned texture(World& world, const std::string& name, int* width = nullptr, int* height = nullptr);
  unsigned softDot();
  // What a camera's draws share: its view and projection, the layers it
  // draws and where it stands.
  struct View {
    Mat4 vp;
    std::uint32_t mask;
    Vec3 eyePos, eyeFwd, right, up;
    float nearClip;
    // Pixels a unit spans at clip w 1 (a unit of an orthographic camera's).
    float pixelsPerUnit;
    // The frustum's six planes (a, b, c, d: ax + by + cz + d >= 0 inside; a unit normal).
    std::array<std::array<float, 4>, 6> planes;
    bool shows(const SceneObject& o) const { return (mask >> o.layer()) & 1u; }
    // False when a sphere lies wholly outside the frustum.
    bool mayShow(Vec3 centre, float radius) const;
    // Along the view direction, for sorting far to near.
    float depth(const SceneObject& o) const { return Vec3::dot(o.position() - eyePos, eyeFwd); }
  };
  void drawCamera(World& world, Renderer& renderer, Camera& camera);
  // Its viewport and its clear; false when the camera covers no pixel.
  bool beginCamera(const Camera& camera);
  void drawOpaque(World& world, Renderer& renderer, const View& view);
  void drawMesh(World& world, const View& view, const MeshRenderer& m);
  void stopCulling();  // back to drawing both sides, counter-clockwise in front
  void drawBlended(World& world, Renderer& renderer, const View& view);
  void drawSprite(World& world, const View& view, const SpriteRenderer& s);
  void drawParticles(World& world, const View& view, const ParticleEffect& p);
  void drawInterface(World& world);
  void drawGui(World& world);
  // A rectangle in screen pixels (origin bottom left) with a texture.
  void drawRect(Rect r, Color c, unsigned tex, float uScale = 1);
  enum class Align { Left, Center, Right };
  void drawText(const std::string& text, Rect r, float pixelSize, Color c, Align align);
  TTF_Font* font(int pixelSize);

  unsigned target_ = 0;
  std::string programCache_;
  bool ok_ = false;
  Program lit_, litPlain_, textured_, flat_;
  unsigned current_ = 0;  // the program in use
  // Back-face culling and the front winding as set now, changed only when a draw needs another.
  bool culling_ = false, frontClockwise_ = false;
  GpuMesh quad_;
  unsigned white_ = 0, dot_ = 0;
  // By shape (kind, rounding, segments) and detail.
  std::map<std::tuple<int, float, int, int, int, int>, GpuMesh> meshes_;
  std::map<std::string, GpuTexture, std::less<>> textures_;
  // By text, pixel size, wrap width and alignment; found by a string_view of
  // the text, so a frame makes no copies of its texts.
  std::map<std::tuple<std::string, int, int, int>, TextTexture, std::less<>> texts_;
  // Kept from frame to frame, so drawing allocates nothing.
  std::vector<Blended> blended_;
  std::vector<Blended> opaque_;
  std::uint64_t removalsSeen_ = 0;
  std::map<int, TTF_Font*> fonts_;
  bool ttf_ = false;
  bool fontMissing_ = false;
  int frame_ = 0;
  Mat4 screen_{};
  int screenW_ = 0, screenH_ = 0;
};

}  // namespace detail
}  // namespace engine
