#include "engine/render/gpu.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/interface/camera.h"
#include "engine/interface/gui.h"
#include "engine/interface/interface.h"
#include "engine/interface/ui.h"
#include "engine/render/gl.h"

namespace engine::detail {

// upload() hands the vertex array to GL as raw bytes with fixed offsets, so padding or another
// field would shift every attribute. Eight floats are 32 bytes: position, normal, then texture
// coordinates.
static_assert(sizeof(Mesh::Vertex) == 8 * sizeof(float), "vertices are uploaded as they are");

// ================================================================ matrices

Mat4 multiply(const Mat4& a, const Mat4& b) {
  // Matrices are column-major, as GL takes them without transposing: element (row, c) sits at c *
  // 4 + row. The result applies b first and then a, so the view-projection goes on the left and
  // the model on the right.
  Mat4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k)
        s += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
      r[static_cast<std::size_t>(c * 4 + row)] = s;
    }
  return r;
}

Mat4 trs(Vec3 t, Quat q, Vec3 s) {
  // The first three columns are the rotated axes, each stretched by its own scale, and the last is
  // the translation. A point is therefore scaled, then rotated, then moved.
  Vec3 x = q * Vec3{1, 0, 0} * s.x, y = q * Vec3{0, 1, 0} * s.y, z = q * Vec3{0, 0, 1} * s.z;
  return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
}

Mat4 ortho(float l, float r, float b, float t) {
  // Maps l..r and b..t to -1..1. With l = 0 and r = 540 the x scale is 2/540 and the offset -1, so
  // pixel 0 lands on -1, 270 on 0 and 540 on 1.
  return {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, -(r + l) / (r - l), -(t + b) / (t - b), 0, 1};
}

namespace {

Mat4 worldMatrix(const SceneObject& o, Vec3 extraScale = {1, 1, 1}) {
  // The extra scale is multiplied in along the object's own axes, before its rotation; sprites use
  // it for their size and flip.
  return trs(o.position(), o.rotation(), Vec3::scale(o.lossyScale(), extraScale));
}

// The normals' matrix: the rotation with the inverse scale, as a 3x3.
std::array<float, 9> normalMatrix(const SceneObject& o) {
  Quat q = o.rotation();
  Vec3 s = o.lossyScale();
  // An axis flattened to zero scale gives 0 here instead of an infinity that would spoil the whole
  // normal. Lengths need not come out as 1, since the fragment shader normalizes.
  auto inv = [](float v) { return std::fabs(v) > 1e-8f ? 1 / v : 0.0f; };
  Vec3 x = q * Vec3{1, 0, 0} * inv(s.x), y = q * Vec3{0, 1, 0} * inv(s.y), z = q * Vec3{0, 0, 1} * inv(s.z);
  return {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
}

// Each source follows the prelude (kShaderPrelude: the version line, and the
// precision for WebGL 2), so one text serves both.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat3 uNormal;
uniform vec4 uUv;
out vec3 vNormal;
out vec2 vUv;
void main() {
  gl_Position = uMvp * vec4(aPos, 1.0);
  vNormal = uNormal * aNormal;
  vUv = uUv.xy + aUv * uUv.zw;
}
)";

// Lit, with a texture or (TEXTURED left undefined) without: the white
// texture would change nothing, and a software rasteriser pays for the read.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLight;
uniform float uAmbient;
uniform float uDiffuse;
uniform vec3 uView;
uniform vec3 uTint;
out vec4 frag;
void main() {
#ifdef TEXTURED
  vec4 c = uColor * texture(uTex, vUv);
#else
  vec4 c = uColor;
#endif
  vec3 n = normalize(vNormal);
  c.rgb *= (uAmbient + uDiffuse * max(dot(n, -uLight), 0.0)) * uTint;
  // A see-through shape thins out towards its outline, as lather and glass
  // do: a soft edge rather than a cut-out disc.
  if (c.a < 0.999) c.a *= mix(0.25, 1.0, abs(dot(n, uView)));
  frag = c;
}
)";
const char* kLitTexturedHeader = "#define TEXTURED\n";
const char* kLitPlainHeader = "";

// Unlit and textured: sprites, particles, texts and pictures.
const char* kTexturedFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 frag;
void main() {
  frag = uColor * texture(uTex, vUv);
}
)";

// Unlit without a texture: one colour. The software rasteriser pays per
// pixel for every instruction, and most of the interface is plain panels.
const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() {
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kFlatFragment = R"(
uniform vec4 uColor;
out vec4 frag;
void main() {
  frag = uColor;
}
)";

// header goes between the prelude and the source (any defines).
unsigned compile(unsigned kind, const char* source, const char* header = "") {
  unsigned s = glCreateShader(kind);
  const char* parts[] = {kShaderPrelude, header, source};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "pricklet: shader: %s\n", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned uploadTexture(const Bitmap& b) {
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, b.rgba.data());
  // No mipmaps are uploaded, and GL's default minifying filter needs them; without this setting
  // the texture would count as incomplete and not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

// The fonts the game is drawn with; the first that opens is used.
const char* kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// The radius of a sphere round the object's origin that holds its mesh.
float boundingRadius(const SceneObject& o, const Mesh& mesh) {
  const Vec3 s = o.lossyScale();
  const Vec3 lo = mesh.boundsMin, hi = mesh.boundsMax;
  const Vec3 half{std::max(std::fabs(lo.x), std::fabs(hi.x)) * std::fabs(s.x),
                  std::max(std::fabs(lo.y), std::fabs(hi.y)) * std::fabs(s.y),
                  std::max(std::fabs(lo.z), std::fabs(hi.z)) * std::fabs(s.z)};
  return std::sqrt(Vec3::dot(half, half));
}

// The view-projection's planes: each row of w plus or minus a row of x, y or z.
std::array<std::array<float, 4>, 6> frustumPlanes(const Mat4& m) {
  auto row = [&](int i) {
    return std::array<float, 4>{m[static_cast<std::size_t>(i)], m[static_cast<std::size_t>(4 + i)],
                                m[static_cast<std::size_t>(8 + i)], m[static_cast<std::size_t>(12 + i)]};
  };
  std::array<std::array<float, 4>, 6> planes{};
  const auto w = row(3);
  for (int axis = 0; axis < 3; ++axis) {
    const auto r = row(axis);
    for (int k = 0; k < 4; ++k) {
      planes[static_cast<std::size_t>(2 * axis)][static_cast<std::size_t>(k)] = w[static_cast<std::size_t>(k)] + r[static_cast<std::size_t>(k)];
      planes[static_cast<std::size_t>(2 * axis + 1)][static_cast<std::size_t>(k)] = w[static_cast<std::size_t>(k)] - r[static_cast<std::size_t>(k)];
    }
  }
  // Unit normals, so that a plane's value is a distance.
  for (auto& p : planes) {
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (length > 0)
      for (float& v : p) v /= length;
  }
  return planes;
}

}  // namespace

bool Gpu::View::mayShow(Vec3 c, float radius) const {
  for (const auto& p : planes)
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
  return true;
}

namespace {

}  // namespace

// ===================================================================== gpu

Gpu::Gpu(unsigned target, std::string programCache) : target_(target), programCache_(std::move(programCache)) {
  if (!glUsable()) {
#if !defined(__EMSCRIPTEN__)
    std::fprintf(stderr, "pricklet: OpenGL 3.3 is needed, the context has %d.%d\n", epoxy_gl_version() / 10,
                 epoxy_gl_version() % 10);
#endif
    return;
  }
  if (!buildPrograms()) return;
  Bitmap white(1, 1);
  white_ = uploadTexture(white);
  quad_ = upload(Mesh::make(Shape::quad()));
  ok_ = true;
}

Gpu::~Gpu() {
  // GL objects go with release() while the context is current; fonts here.
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  // Fonts must be closed before the library shuts down, hence after the loop; it is only shut down
  // if font() started it.
  if (ttf_) TTF_Quit();
}

void Gpu::release() {
  auto freeMesh = [](GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  };
  // GL names belong to the context, so this has to run while it is current. Everything is emptied
  // or zeroed on the way, which makes a second call find nothing to delete.
  for (auto& [k, m] : meshes_) freeMesh(m);
  meshes_.clear();
  if (quad_.vao) freeMesh(quad_);
  quad_ = {};
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
  textures_.clear();
  for (auto& [k, t] : texts_) glDeleteTextures(1, &t.id);
  texts_.clear();
  if (white_) glDeleteTextures(1, &white_);
  if (dot_) glDeleteTextures(1, &dot_);
  white_ = dot_ = 0;
  for (Program* p : programs()) {
    if (p->id) glDeleteProgram(p->id);
    *p = {};
  }
  // The programs are gone, so the remembered one must be forgotten too; otherwise use() could skip
  // a needed glUseProgram if GL handed out the same name again.
  current_ = 0;
  ok_ = false;
}

namespace {

// The programs in the order of their fields, each its vertex and fragment
// source and the fragment source's header.
struct ProgramSource {
  const char* vertex;
  const char* fragment;
  const char* fragmentHeader;
};
// Entry i here belongs to entry i of programs(), and the cache file holds the binaries in that
// same order. A new program has to be added at the same position in both.
constexpr int kPrograms = 4;
const ProgramSource kProgramSources[kPrograms] = {
    {kLitVertex, kLitFragment, kLitTexturedHeader},
    {kLitVertex, kLitFragment, kLitPlainHeader},
    {kLitVertex, kTexturedFragment, ""},
    {kFlatVertex, kFlatFragment, ""},
};

unsigned linkProgram(const ProgramSource& source) {
  unsigned vs = compile(GL_VERTEX_SHADER, source.vertex),
           fs = compile(GL_FRAGMENT_SHADER, source.fragment, source.fragmentHeader);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  unsigned p = glCreateProgram();
#if !defined(__EMSCRIPTEN__)
  glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

bool Gpu::locate(unsigned p, Program& out) {
  if (!p) return false;
  out.id = p;
  out.mvp = glGetUniformLocation(p, "uMvp");
  out.normal = glGetUniformLocation(p, "uNormal");
  out.color = glGetUniformLocation(p, "uColor");
  out.tex = glGetUniformLocation(p, "uTex");
  out.light = glGetUniformLocation(p, "uLight");
  out.ambient = glGetUniformLocation(p, "uAmbient");
  out.diffuse = glGetUniformLocation(p, "uDiffuse");
  out.uv = glGetUniformLocation(p, "uUv");
  out.view = glGetUniformLocation(p, "uView");
  out.tint = glGetUniformLocation(p, "uTint");
  return true;
}

namespace {

// What a kept program is good for: this driver and these sources. A driver
// also refuses a binary of another build of itself.
std::string cacheKey() {
  auto text = [](unsigned name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "");
  };
  std::string sources = kShaderPrelude;
  for (const ProgramSource& s : kProgramSources) sources += std::string(s.vertex) + s.fragmentHeader + s.fragment;
  return "pricklet programs 1\n" + text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION) + "\n" +
         std::to_string(std::hash<std::string>{}(sources)) + "\n";
}

bool canKeepPrograms() {
#if defined(__EMSCRIPTEN__)
  // WebGL 2 has no program binaries.
  return false;
#else
  if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
  int formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
#endif
}

}  // namespace

bool Gpu::buildPrograms() {
  const auto all = programs();
  // Compiling the shading language costs the driver several megabytes the
  // first time in a process (and some milliseconds each); a program it linked
  // before loads without that.
  const bool keep = !programCache_.empty() && canKeepPrograms();
  const std::string key = keep ? cacheKey() : std::string();
  // A failed load resets all the programs to empty, so the loop below starts from nothing and the
  // file is then written afresh.
  if (keep && loadPrograms(key)) return true;
  for (int i = 0; i < kPrograms; ++i)
    if (!locate(linkProgram(kProgramSources[i]), *all[i])) return false;
  if (keep) savePrograms(key);
  return true;
}

// The file: the key, then per program its binary format, its length and its bytes.
bool Gpu::loadPrograms(const std::string& key) {
  std::ifstream in(programCache_, std::ios::binary);
  if (!in) return false;
  std::string head(key.size(), '\0');
  // Exactly as many bytes as the expected key are read and compared. A shorter file, another
  // driver or other shader sources all end here, before any binary reaches GL.
  if (!in.read(head.data(), static_cast<std::streamsize>(head.size())) || head != key) return false;
  const auto all = programs();
  std::vector<char> bytes;
  for (int i = 0; i < kPrograms; ++i) {
    std::uint32_t format = 0, length = 0;
    in.read(reinterpret_cast<char*>(&format), sizeof format);
    in.read(reinterpret_cast<char*>(&length), sizeof length);
    // The length comes from the file, so it is bounded to 64 MiB before memory is set aside for
    // it.
    if (!in || length == 0 || length > (64u << 20)) break;
    bytes.resize(length);
    if (!in.read(bytes.data(), length)) break;
    unsigned p = glCreateProgram();
    glProgramBinary(p, format, bytes.data(), static_cast<GLsizei>(length));
    // The driver may turn down a binary even when the key matches; that shows as a failed link,
    // not as an error from the call.
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      glDeleteProgram(p);
      break;
    }
    locate(p, *all[i]);
    // Success is reported only after the last program; each break above leads to the cleanup below
    // instead.
    if (i == kPrograms - 1) return true;
  }
  // Part of it did not load: all are compiled anew.
  for (Program* p : all) {
    if (p->id) glDeleteProgram(p->id);
    *p = {};
  }
  return false;
}

void Gpu::savePrograms(const std::string& key) const {
  std::string out = key;
  for (const Program* p : programs()) {
    int length = 0;
    glGetProgramiv(p->id, GL_PROGRAM_BINARY_LENGTH, &length);
    // One program without a binary abandons the whole save. Nothing has been written to disk yet,
    // so an existing file stays as it was.
    if (length <= 0) return;
    std::vector<char> bytes(static_cast<std::size_t>(length));
    GLenum format = 0;
    glGetProgramBinary(p->id, length, nullptr, &format, bytes.data());
    // Both numbers are written as 32 bits in the machine's own byte order, format first, just as
    // loadPrograms() reads them.
    const auto f = static_cast<std::uint32_t>(format), n = static_cast<std::uint32_t>(length);
    out.append(reinterpret_cast<const char*>(&f), sizeof f);
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out.append(bytes.begin(), bytes.end());
  }
  // Written whole beside it and then put in its place: a run that stops
  // half way never leaves half a file to be read.
  namespace fs = std::filesystem;
  const fs::path path(programCache_);
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // In the same folder as the final file, so the rename stays within one file system and can
  // replace the old file in one step.
  const fs::path partial = path.string() + ".partial";
  {
    // The inner block closes the stream, and so flushes it, before the rename below.
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(out.data(), static_cast<std::streamsize>(out.size()))) {
      fs::remove(partial, ec);
      return;
    }
  }
  fs::rename(partial, path, ec);
  if (ec) fs::remove(partial, ec);
}

// The program for a draw: lit or not, with a texture or without (the white
// texture changes nothing, so it is left out).
Gpu::Program& Gpu::use(bool lit, unsigned tex) {
  // Textures are compared by name: texture() returns white_ for "no picture", and that choice
  // selects a program that does not sample at all.
  const bool plain = tex == white_;
  Program& p = lit ? (plain ? litPlain_ : lit_) : (plain ? flat_ : textured_);
  // current_ must mirror what GL has bound. Code that calls glUseProgram elsewhere has to update
  // it, as drawFrame() does, or the uniforms that follow would go to the wrong program.
  if (current_ != p.id) {
    glUseProgram(p.id);
    current_ = p.id;
  }
  if (!plain) glBindTexture(GL_TEXTURE_2D, tex);
  return p;
}

Gpu::GpuMesh Gpu::upload(const Mesh& mesh) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Mesh::Vertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ebo);
  // The vertex array remembers this binding, so drawing later needs only the vertex array. It must
  // be bound before this line and unbound before another index buffer is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Mesh::Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  // Offsets follow the vertex layout: the normal starts after 3 floats (byte 12) and the texture
  // coordinates after 6 (byte 24), with 32 bytes from one vertex to the next.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  g.count = static_cast<int>(mesh.indices.size());
  return g;
}

const Gpu::GpuMesh& Gpu::meshFor(const MeshRenderer& m, const Shape::Detail& detail) {
  const Shape& s = m.shape();
  auto key = std::tuple{static_cast<int>(s.kind), s.rounding, s.segments, detail.x, detail.y, detail.z};
  auto it = meshes_.find(key);
  if (it == meshes_.end())
    it = meshes_.emplace(key, upload(detail == Shape::Detail{} ? m.mesh() : Mesh::make(s, detail))).first;
  return it->second;
}

unsigned Gpu::texture(World& world, const std::string& name, int* width, int* height) {
  // Whenever white_ is returned, width and height are left untouched, so callers set them
  // beforehand to what "no picture" should mean.
  if (name.empty()) return white_;
  auto& lib = Textures::in(world);
  const Bitmap* b = lib.find(name);
  auto it = textures_.find(name);
  // The picture was removed or emptied since it was uploaded: its GPU copy goes at once and the
  // draw falls back to plain colour.
  if (!b || b->empty()) {
    if (it != textures_.end()) {
      glDeleteTextures(1, &it->second.id);
      textures_.erase(it);
    }
    return white_;
  }
  std::uint64_t version = lib.version(name);
  if (it == textures_.end()) {
    it = textures_.emplace(name, GpuTexture{uploadTexture(*b), version, b->width, b->height}).first;
  } else if (it->second.version != version) {
    GpuTexture& t = it->second;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A changed picture of the same size is copied into the existing storage; only a new size
    // makes GL allocate again.
    if (t.width == b->width && t.height == b->height)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, b->width, b->height, GL_RGBA, GL_UNSIGNED_BYTE, b->rgba.data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b->width, b->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, b->rgba.data());
    t.version = version;
    t.width = b->width;
    t.height = b->height;
  }
  if (width) *width = it->second.width;
  if (height) *height = it->second.height;
  return it->second.id;
}

unsigned Gpu::softDot() {
  if (!dot_) {
    // The default particle: a round dot with a soft rim.
    const int n = 32;
    Bitmap b(n, n, {1, 1, 1, 0});
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // The distance d is 0 at the centre and 1 at the edge. Alpha is full up to d = 0.75, is
        // 0.5 at 0.875 and reaches 0 at 1. The colour stays white even where it is transparent, so
        // filtering does not darken the rim.
        b.setPixel(x, y, {1, 1, 1, std::clamp((1 - d) * 4, 0.0f, 1.0f)});
      }
    dot_ = uploadTexture(b);
  }
  return dot_;
}

void Gpu::drawFrame(World& world, Renderer& renderer) {
  ++frame_;
  screenW_ = std::max(world.screen().width, 1);
  screenH_ = std::max(world.screen().height, 1);
  screen_ = ortho(0, static_cast<float>(screenW_), 0, static_cast<float>(screenH_));

  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, screenW_, screenH_);
  glDepthMask(GL_TRUE);
  const std::vector<Camera*> cameras = Camera::allByDepth(world);
  // The first camera clears its own rectangle; when that is the whole screen
  // the empty colour under it would never be seen.
  if (cameras.empty() || !clearsScreen(*cameras.front())) {
    Color e = renderer.emptyColor();
    glClearColor(e.r, e.g, e.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_CULL_FACE);

  // What stays the same for the whole frame, set once per program.
  glActiveTexture(GL_TEXTURE0);
  const Vec3 l = renderer.lighting().direction.normalized();
  for (const Program* p : {&lit_, &litPlain_}) {
    glUseProgram(p->id);
    glUniform1i(p->tex, 0);
    glUniform3f(p->light, l.x, l.y, l.z);
    glUniform1f(p->ambient, renderer.lighting().ambient);
    glUniform1f(p->diffuse, renderer.lighting().diffuse);
    glUniform4f(p->uv, 0, 0, 1, 1);
  }
  glUseProgram(textured_.id);
  glUniform1i(textured_.tex, 0);
  glUniform4f(textured_.uv, 0, 0, 1, 1);
  current_ = textured_.id;

  for (Camera* c : cameras) drawCamera(world, renderer, *c);

  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, screenW_, screenH_);
  // The interface covers everything, as with the depth test off; but a
  // software driver compiles its shaders once per set of states, so the
  // interface keeps the states of the see-through world (depth test, no
  // depth writes, blending) and passes the test by lying at depth 0.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDepthRange(0, 0);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (world.service<Interface>()) drawInterface(world);
  if (world.service<Gui>()) drawGui(world);
  glDepthRange(0, 1);
  glDepthMask(GL_TRUE);

  // Textures whose names went (a video player that left) go from the GPU too.
  if (const Textures& lib = Textures::in(world); lib.removals() != removalsSeen_) {
    removalsSeen_ = lib.removals();
    std::erase_if(textures_, [&](const auto& entry) {
      if (lib.find(entry.first)) return false;
      glDeleteTextures(1, &entry.second.id);
      return true;
    });
  }
  // Texts not drawn for a while go.
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > 120) {
      glDeleteTextures(1, &it->second.id);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  glBindVertexArray(0);
}

bool Gpu::clearsScreen(const Camera& camera) const {
  // A camera that clears only depth would leave the previous frame's colours, so it cannot replace
  // the full clear.
  if (camera.clearFlags() != Camera::ClearFlags::ColorAndDepth) return false;
  Rect px = camera.pixelRect();
  // The rectangle has to reach all four edges and must not be empty, since drawCamera() returns
  // before clearing in that case. On a 540 by 960 screen, a camera 480 high fails here and the
  // empty colour is cleared first.
  return std::lround(px.x) <= 0 && std::lround(px.y) <= 0 && std::lround(px.x + px.width) >= screenW_ &&
         std::lround(px.y + px.height) >= screenH_ && std::lround(px.width) > 0 && std::lround(px.height) > 0;
}

void Gpu::drawCamera(World& world, Renderer& renderer, Camera& camera) {
  if (!beginCamera(camera)) return;
  const SceneObject& eye = camera.object();
  const auto projection = camera.projectionMatrix();
  const Mat4 vp = multiply(projection, camera.viewMatrix());
  const View view{vp,
                  camera.cullingMask(),
                  eye.position(),
                  eye.forward(),
                  eye.right(),
                  eye.up(),
                  camera.nearClip(),
                  projection[5] * camera.pixelRect().height / 2,
                  frustumPlanes(vp)};
  blended_.clear();
  const Color tint = camera.lightTint();
  for (const Program* p : {&lit_, &litPlain_}) {
    glUseProgram(p->id);
    glUniform3f(p->tint, tint.r, tint.g, tint.b);
  }
  current_ = litPlain_.id;
  drawOpaque(world, renderer, view);
  drawBlended(world, renderer, view);
  glDepthMask(GL_TRUE);
}

bool Gpu::beginCamera(const Camera& camera) {
  Rect px = camera.pixelRect();
  auto x = static_cast<int>(std::lround(px.x)), y = static_cast<int>(std::lround(px.y));
  auto w = static_cast<int>(std::lround(px.width)), h = static_cast<int>(std::lround(px.height));
  if (w <= 0 || h <= 0) return false;
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (camera.clearFlags() == Camera::ClearFlags::ColorAndDepth) {
    Color bg = camera.backgroundColor();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  return true;
}

// Opaque meshes with the depth buffer; see-through ones wait in blended_.
void Gpu::drawOpaque(World& world, Renderer& renderer, const View& view) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  opaque_.clear();
  for (const MeshRenderer* m : renderer.meshes()) {
    if (!m->isActiveAndEnabled() || !view.shows(m->object())) continue;
    (m->materialColor().a < 0.999f ? blended_ : opaque_).push_back({0, view.depth(m->object()), m, nullptr, nullptr});
  }
  // Near to far: what a nearer mesh hides fails the depth test before it is
  // shaded, and the rasteriser's time is in the shading.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const Blended& a, const Blended& b) { return a.depth < b.depth; });
  for (const Blended& o : opaque_) drawMesh(world, view, *o.mesh);
  stopCulling();
}

void Gpu::stopCulling() {
  if (culling_) glDisable(GL_CULL_FACE);
  if (frontClockwise_) glFrontFace(GL_CCW);
  culling_ = frontClockwise_ = false;
}

void Gpu::drawMesh(World& world, const View& view, const MeshRenderer& m) {
  const SceneObject& o = m.object();
  const Vec3 centre = o.position();
  const float radius = boundingRadius(o, m.mesh());
  // What lies wholly outside the camera's view costs the rasteriser nothing
  // but its triangles' setup: leave it out.
  if (!view.mayShow(centre, radius)) return;
  Mat4 mvp = multiply(view.vp, worldMatrix(o));
  // A closed shape seen from outside shows only its front faces: an opaque
  // one need not shade the back ones first, and a see-through one must not
  // blend its far side in behind its near one (a fading bubble would turn
  // grey). Wholly beyond the near plane, nothing of it is cut away.
  const bool cull =
      m.shape().kind != Shape::Kind::Quad && Vec3::dot(centre - view.eyePos, view.eyeFwd) - radius > view.nearClip;
  if (cull != culling_) {
    cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    culling_ = cull;
  }
  if (cull) {
    // A mirrored object winds the other way round.
    const Vec3 s = o.lossyScale();
    const bool mirrored = ((s.x < 0) != (s.y < 0)) != (s.z < 0);
    if (mirrored != frontClockwise_) {
      glFrontFace(mirrored ? GL_CW : GL_CCW);
      frontClockwise_ = mirrored;
    }
  }
  const Program& p = use(m.lit(), texture(world, m.texture()));
  glUniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp.data());
  if (m.lit()) {
    auto nm = normalMatrix(o);
    glUniformMatrix3fv(p.normal, 1, GL_FALSE, nm.data());
  }
  Color c = m.materialColor();
  glUniform4f(p.color, c.r, c.g, c.b, c.a);
  // Cut as finely as the object's size on screen needs: a unit at clip w
  // spans pixelsPerUnit / w pixels.
  const float w = mvp[15];
  const float pixels = view.pixelsPerUnit / std::max(std::fabs(w), 1e-6f);
  const GpuMesh& g = meshFor(m, m.shape().detailOnScreen(Vec3::scale(o.lossyScale(), {pixels, pixels, pixels})));
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
}

// Sprites and see-through meshes, without writing depth.
void Gpu::drawBlended(World& world, Renderer& renderer, const View& view) {
  for (const SpriteRenderer* s : renderer.sprites())
    if (s->isActiveAndEnabled() && view.shows(s->object()))
      blended_.push_back({s->sortingOrder(), view.depth(s->object()), nullptr, s, nullptr});
  // Particles among them, so that a sprite in front of an effect (a towel
  // over the drops on the pet) covers it.
  for (const ParticleEffect* p : renderer.particleEffects())
    if (p->isActiveAndEnabled() && view.shows(p->object()) && !p->particles().empty())
      blended_.push_back({0, view.depth(p->object()), nullptr, nullptr, p});
  // Far to near within a sorting order, so see-through things cover what is behind them.
  std::stable_sort(blended_.begin(), blended_.end(), [](const Blended& a, const Blended& b) {
    return a.order != b.order ? a.order < b.order : a.depth > b.depth;
  });
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Towards the eye, for the soft edges of see-through lit shapes.
  for (const Program* p : {&lit_, &litPlain_}) {
    glUseProgram(p->id);
    glUniform3f(p->view, -view.eyeFwd.x, -view.eyeFwd.y, -view.eyeFwd.z);
  }
  current_ = litPlain_.id;
  for (const Blended& b : blended_) {
    if (b.mesh) {
      drawMesh(world, view, *b.mesh);
    } else if (b.sprite) {
      stopCulling();  // a flipped sprite winds the other way; both sides show
      drawSprite(world, view, *b.sprite);
    } else {
      stopCulling();
      drawParticles(world, view, *b.effect);
    }
  }
  stopCulling();
}

void Gpu::drawSprite(World& world, const View& view, const SpriteRenderer& s) {
  int tw = 0, th = 0;
  unsigned tex = texture(world, s.texture(), &tw, &th);
  Vec2 size = s.size();
  if (size.x <= 0 || size.y <= 0) size = tw > 0 ? Vec2{tw / 100.0f, th / 100.0f} : Vec2{1, 1};
  Mat4 mvp = multiply(view.vp, worldMatrix(s.object(), {s.flipX() ? -size.x : size.x, size.y, 1}));
  const Program& p = use(false, tex);
  glUniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp.data());
  Color c = s.color();
  glUniform4f(p.color, c.r, c.g, c.b, c.a);
  glBindVertexArray(quad_.vao);
  glDrawElements(GL_TRIANGLES, quad_.count, GL_UNSIGNED_INT, nullptr);
}

// Particles face the camera.
void Gpu::drawParticles(World& world, const View& view, const ParticleEffect& p) {
  const Vec3 right = view.right, up = view.up, fwd = view.eyeFwd;
  glBindVertexArray(quad_.vao);
  const Program& program = use(false, p.texture().empty() ? softDot() : texture(world, p.texture()));
  for (const auto& q : p.particles()) {
    Vec3 r = right * q.size, u = up * q.size;
    Mat4 model{r.x,   r.y,   r.z,   0, u.x,          u.y,          u.z,          0,
               fwd.x, fwd.y, fwd.z, 0, q.position.x, q.position.y, q.position.z, 1};
    Mat4 mvp = multiply(view.vp, model);
    float alpha = q.color.a * (p.fadeOut() ? std::clamp(1 - q.age / q.lifetime, 0.0f, 1.0f) : 1.0f);
    glUniformMatrix4fv(program.mvp, 1, GL_FALSE, mvp.data());
    glUniform4f(program.color, q.color.r, q.color.g, q.color.b, alpha);
    glDrawElements(GL_TRIANGLES, quad_.count, GL_UNSIGNED_INT, nullptr);
  }
}

void Gpu::drawRect(Rect r, Color c, unsigned tex, float uScale) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  // The quad is placed by its centre, while the rectangle is given by its lower left corner, hence
  // the half sizes.
  Mat4 model = trs({r.x + r.width / 2, r.y + r.height / 2, 0}, {}, {r.width, r.height, 1});
  Mat4 mvp = multiply(screen_, model);
  const Program& p = use(false, tex);
  glUniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp.data());
  glUniform4f(p.color, c.r, c.g, c.b, c.a);
  // Shows only the left part of the picture, at its normal proportions, instead of squeezing all
  // of it in. The default is put back after the draw because drawFrame() sets it just once a
  // frame.
  if (uScale != 1) glUniform4f(p.uv, 0, 0, uScale, 1);
  glBindVertexArray(quad_.vao);
  glDrawElements(GL_TRIANGLES, quad_.count, GL_UNSIGNED_INT, nullptr);
  if (uScale != 1) glUniform4f(p.uv, 0, 0, 1, 1);
}

TTF_Font* Gpu::font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  // Once a font has failed to open, no new size is tried, so the message is printed once and not
  // in every frame. Sizes already open are found above and still work.
  if (fontMissing_) return nullptr;
  if (!ttf_) {
    if (TTF_Init() != 0) {
      fontMissing_ = true;
      return nullptr;
    }
    ttf_ = true;
  }
  TTF_Font* f = nullptr;
  for (const char* path : kFonts)
    if ((f = TTF_OpenFont(path, pixelSize))) break;
  if (!f) {
    std::fprintf(stderr, "pricklet: no font found (fonts-dejavu-core); texts are not drawn\n");
    fontMissing_ = true;
    return nullptr;
  }
  fonts_[pixelSize] = f;
  return f;
}

void Gpu::drawText(const std::string& text, Rect r, float pixelSize, Color c, Align align) {
  if (text.empty() || c.a <= 0 || r.width <= 0) return;
  const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 400);
  // At least 1, since SDL_ttf takes a wrap width of 0 as no wrapping at all.
  const int wrap = std::max(static_cast<int>(r.width), 1);
  // The colour is not in the key: texts are rendered in white and tinted while drawing, so a
  // colour change or fade reuses the texture. A new size, width or alignment renders the text
  // again.
  auto it = texts_.find(std::tuple{std::string_view(text), size, wrap, static_cast<int>(align)});
  if (it == texts_.end()) {
    TTF_Font* f = font(size);
    if (!f) return;
    // This aligns the wrapped lines with each other inside the texture; where the texture sits in
    // the rectangle is worked out further down.
    TTF_SetFontWrappedAlign(f, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s =
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!s) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    Bitmap b;
    b.width = rgba->w;
    b.height = rgba->h;
    b.rgba.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height) * 4);
    // Copied row by row, as a surface's pitch may be longer than its width times 4.
    for (int y = 0; y < b.height; ++y)
      std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, b.width * 4,
                  b.rgba.begin() + static_cast<std::ptrdiff_t>(y) * b.width * 4);
    SDL_FreeSurface(rgba);
    it = texts_
             .emplace(std::tuple{text, size, wrap, static_cast<int>(align)},
                      TextTexture{uploadTexture(b), b.width, b.height, frame_})
             .first;
  }
  TextTexture& t = it->second;
  t.lastUsed = frame_;
  const auto w = static_cast<float>(t.width), h = static_cast<float>(t.height);
  // In a box at x = 100 that is 200 wide, a text 80 wide starts at 100 (left), 220 (right) or 160
  // (centre). A text taller than its box sticks out equally above and below.
  float x = align == Align::Left ? r.x : align == Align::Right ? r.x + r.width - w : r.x + (r.width - w) / 2;
  float y = r.y + (r.height - h) / 2;
  // Whole-pixel corners put each texel exactly on one pixel; a fraction would blur the letters.
  drawRect({std::round(x), std::round(y), w, h}, c, t.id);
}

void Gpu::drawInterface(World& world) {
  // A button that cannot be pressed looks faded.
  const Color kDisabled{0.78f, 0.78f, 0.78f, 0.5f};
  auto tint = [](Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; };
  for (UIElement* e : Interface::in(world).elementsInDrawOrder()) {
    const SceneObject& o = e->object();
    // Only an image or text on the button's own object fades; elements on child objects look up
    // their own Button.
    const Button* button = o.getComponent<Button>();
    const bool faded = button && !button->interactable();
    const Rect r = e->screenRect();
    if (const Image* img = o.getComponent<Image>(); img && img->isActiveAndEnabled()) {
      Color c = faded ? tint(img->color(), kDisabled) : img->color();
      float fill = std::clamp(img->fillAmount(), 0.0f, 1.0f);
      // The fill cuts both the width and the picture: at 0.25 an image 200 wide is drawn 50 wide
      // with the left quarter of its sprite. It comes before the text, so a text on the same
      // object lies on top.
      drawRect({r.x, r.y, r.width * fill, r.height}, c, texture(world, img->sprite()), fill);
    }
    if (const Text* t = o.getComponent<Text>(); t && t->isActiveAndEnabled()) {
      const Canvas* canvas = e->canvas();
      float scale = canvas ? canvas->scaleFactor() : 1.0f;
      Align a = t->alignment() == Text::Alignment::Left    ? Align::Left
                : t->alignment() == Text::Alignment::Right ? Align::Right
                                                           : Align::Center;
      // The font size is in canvas units: 24 at a scale factor of 1.5 is rendered at 36 pixels,
      // sharp instead of stretched.
      drawText(t->text(), r, t->fontSize() * scale, faded ? tint(t->color(), kDisabled) : t->color(), a);
    }
  }
}

namespace {

// Whether `text`, wrapped at its spaces as the text renderer wraps it, fits a
// box: no word wider than the box (a wider one would be broken inside it) and
// no more lines than the box holds.
bool fitsWrapped(TTF_Font* f, const std::string& text, float width, float height) {
  int lines = 0;
  std::string line;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t to = std::min(text.find(' ', from), text.size());
    std::string word = text.substr(from, to - from);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, word.c_str(), &w, &h) != 0 || static_cast<float>(w) > width) return false;
    std::string longer = line.empty() ? word : line + ' ' + word;
    if (TTF_SizeUTF8(f, longer.c_str(), &w, &h) != 0) return false;
    if (line.empty() || static_cast<float>(w) <= width) {
      line = std::move(longer);
    } else {
      ++lines;
      line = std::move(word);
    }
    from = to + 1;
  }
  ++lines;
  return static_cast<float>(lines * TTF_FontLineSkip(f)) <= height;
}

}  // namespace

void Gpu::drawGui(World& world) {
  // The debug panel's boxes are small and laid out by hand, in pixels. Its
  // texts all start at one readable size and wrap at their spaces inside
  // their boxes; a text is made smaller only when one of its words, or its
  // lines, would not fit otherwise. A word broken over two lines ("Rec/ord")
  // or lines spilling out of the box read worse than a smaller font, and a
  // whole label squeezed onto one line of a narrow box cannot be read at all.
  // The buttons share the size the tightest of them needs, so that a row of
  // them reads as one set.
  constexpr float kPanelText = 18;
  constexpr float kPadding = 2;
  auto inner = [](const Rect& r) { return Rect{r.x + kPadding, r.y, r.width - 2 * kPadding, r.height}; };
  auto fitted = [&](const GuiCommand& cmd) {
    float size = std::min(kPanelText, std::max(cmd.screenRect.height * 0.5f, 10.0f));
    const Rect box = inner(cmd.screenRect);
    while (size > 6) {
      TTF_Font* f = font(static_cast<int>(std::lround(size)));
      if (!f || fitsWrapped(f, cmd.text, box.width, box.height)) break;
      size -= 1;
    }
    return size;
  };
  const auto& commands = Gui::in(world).commands();
  float buttons = kPanelText;
  for (const GuiCommand& cmd : commands)
    if (cmd.kind == GuiCommand::Kind::Button) buttons = std::min(buttons, fitted(cmd));
  for (const GuiCommand& cmd : commands) {
    const Rect& r = cmd.screenRect;
    if (cmd.kind == GuiCommand::Kind::Button) {
      drawRect(r, {0.15f, 0.15f, 0.15f, 0.85f}, white_);
      drawText(cmd.text, inner(r), buttons, {1, 1, 1, 1}, Align::Center);
    } else {
      drawText(cmd.text, inner(r), fitted(cmd), {1, 1, 1, 1}, Align::Left);
    }
  }
}

Bitmap Gpu::read(int width, int height) const {
  Bitmap b;
  // An empty bitmap comes back for an empty size, before any GL call.
  if (width <= 0 || height <= 0) return b;
  b.width = width;
  b.height = height;
  b.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::vector<std::uint8_t> rows(b.rgba.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's rows start at the bottom; a bitmap's at the top.
  const auto stride = static_cast<std::size_t>(width) * 4;
  // With a height of 4, bitmap row 0 takes GL's row 3 and row 3 takes row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * stride), stride,
                b.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride));
  return b;
}

}  // namespace engine::detail
