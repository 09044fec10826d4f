// Offscreen drawing for screenshots of runs without a window: a surfaceless
// EGL context on Mesa's software renderer and a framebuffer of our own. The
// browser has no offscreen context: a headless run there takes no pictures.
#if !defined(__EMSCRIPTEN__)
#include <epoxy/egl.h>
#endif
#include "engine/render/gl.h"

#include <cstdio>
#include <filesystem>

#include "engine/render/desktop.h"
#include "engine/render/screenshots.h"

namespace engine {

#if defined(__EMSCRIPTEN__)

// Always fails, so HeadlessScreenshots::start gives up with this message before it touches the
// renderer.
std::unique_ptr<OffscreenContext> OffscreenContext::create(int, int, std::string* error) {
  if (error) *error = "the browser has no offscreen context";
  return nullptr;
}
OffscreenContext::~OffscreenContext() = default;
void OffscreenContext::makeCurrent() {
  (void)display_;
  (void)context_;
}

#else

namespace {

// One display for the whole process: terminating it would unload the driver
// while it still holds memory of its own.
EGLDisplay sharedDisplay(std::string* error) {
  static EGLDisplay display = EGL_NO_DISPLAY;
  // Tells "not asked yet" from "asked and failed", since the display is EGL_NO_DISPLAY in both
  // cases.
  static bool tried = false;
  if (tried) {
    if (display == EGL_NO_DISPLAY && error) *error = "no surfaceless EGL display";
    return display;
  }
  // Set before the attempt, so that each early return below counts as the one try. The first
  // caller gets the exact reason, later ones the general message above.
  tried = true;
  // Asking with EGL_NO_DISPLAY queries the client extensions, which can be read before any display
  // exists.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    if (error) *error = "EGL has no surfaceless platform (Mesa's libegl-mesa0 is needed)";
    return EGL_NO_DISPLAY;
  }
  EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
    if (error) *error = "cannot initialise the surfaceless EGL display";
    return EGL_NO_DISPLAY;
  }
  // Stored only once it is initialised, so a later call never gets a display that failed halfway.
  display = d;
  return display;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height, std::string* error) {
  EGLDisplay display = sharedDisplay(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  // EGL's current API starts as OpenGL ES and is kept per thread; it decides what kind of context
  // eglCreateContext makes.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    if (error) *error = "EGL cannot bind desktop OpenGL";
    return nullptr;
  }
  const EGLint attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // The context needs no config because it never draws to an EGL surface: the pixels go to the
  // renderbuffers made in resize.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    if (error) *error = "cannot create an OpenGL 3.3 core context offscreen";
    return nullptr;
  }
  std::unique_ptr<OffscreenContext> c(new OffscreenContext);
  // Once both handles are stored, the destructor cleans up the context.
  c->display_ = display;
  c->context_ = context;
  // Must come before resize, whose GL calls act on whichever context is current.
  c->makeCurrent();
  c->resize(width, height);
  return c;
}

// The order matters: the GL objects are deleted while their context is current, then the context
// is released, because EGL puts off destroying one that is still current. The display is left
// running for the next context.
OffscreenContext::~OffscreenContext() {
  if (!context_) return;
  makeCurrent();
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
}

void OffscreenContext::makeCurrent() { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }

#endif

// Expects this context to be current. A size below 1 is raised to 1, so a screen of 0 x 0 still
// gets a 1 x 1 framebuffer.
void OffscreenContext::resize(int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // Called after every frame, so an unchanged size must cost nothing. The test of fbo_ lets the
  // first call through whatever the size.
  if (fbo_ && width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  detail::sizeFramebuffer(fbo_, color_, depth_, width, height);
}

// The caller owns the three names and passes them in again for each new size. Zero in fbo means
// none are made yet; after that the same names are kept and only their storage is replaced, so a
// framebuffer name handed out earlier stays valid. On return fbo is left bound.
void detail::sizeFramebuffer(unsigned& fbo, unsigned& color, unsigned& depth, int width, int height) {
  if (!fbo) {
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  // Depth and stencil share one buffer, which is why it goes to the combined attachment point
  // below.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

// ====================================================== headless screenshots

struct HeadlessScreenshots::Context {
  std::unique_ptr<OffscreenContext> gl;
};

std::unique_ptr<HeadlessScreenshots> HeadlessScreenshots::start(World& world, const ScreenshotOptions& options,
                                                                std::string* error) {
  auto gl = OffscreenContext::create(world.screen().width, world.screen().height, error);
  if (!gl) return nullptr;
  // Relies on create having left the new context current. On failure gl goes out of scope and
  // takes the context with it.
  if (!Renderer::in(world).attachGpu(gl->framebuffer())) {
    if (error) *error = "the offscreen context cannot run the renderer";
    return nullptr;
  }
  auto ctx = std::make_unique<Context>();
  ctx->gl = std::move(gl);
  return std::unique_ptr<HeadlessScreenshots>(new HeadlessScreenshots(world, options, std::move(ctx)));
}

HeadlessScreenshots::HeadlessScreenshots(World& world, ScreenshotOptions options, std::unique_ptr<Context> context)
    : world_(world), options_(std::move(options)), context_(std::move(context)) {}

// The renderer is detached with the context current and still alive: context_ is a member, so it
// is destroyed only after this body. The world must outlive this object.
HeadlessScreenshots::~HeadlessScreenshots() {
  context_->gl->makeCurrent();
  Renderer::in(world_).detachGpu();
}

void HeadlessScreenshots::afterFrame() {
  // The screen may have been resized; the next frame draws at the new size.
  context_->gl->resize(world_.screen().width, world_.screen().height);
  // ok_ only ever goes from true to false here, so one failed picture marks the whole run while
  // later frames are still tried.
  if (!detail::writeEveryNth(world_, options_)) ok_ = false;
}

// An empty lastFrame means no closing picture was asked for. The result also covers failures from
// earlier frames.
bool HeadlessScreenshots::finish() {
  if (!options_.lastFrame.empty() && !detail::writeShot(world_, options_.lastFrame)) ok_ = false;
  return ok_;
}

Bitmap HeadlessScreenshots::frame() const { return Renderer::in(world_).readFrame(); }

// ========================================================== headless backend

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(std::move(options)) {}

HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::open(World& world, std::string* why) {
  // With no pictures wanted, no GL context is made and pictures_ stays null, which afterFrame
  // takes as success.
  if (!options_.screenshots.wanted()) return true;
  std::string reason;
  pictures_ = HeadlessScreenshots::start(world, options_.screenshots, &reason);
  if (!pictures_ && why) *why = "no screenshots: " + reason;
  return pictures_ != nullptr;
}

bool HeadlessBackend::afterFrame(World&, int, bool last) {
  if (!pictures_) return true;
  pictures_->afterFrame();
  // On the last frame finish runs after the regular picture, so its result includes that one too.
  return last ? pictures_->finish() : pictures_->ok();
}

// Detaches the renderer and frees the context now, while the world is still there, instead of
// waiting for the backend's destructor.
void HeadlessBackend::close(World&) { pictures_.reset(); }

}  // namespace engine
