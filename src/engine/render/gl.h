// The OpenGL the renderer draws with: libepoxy's loader on the desktop (a
// 3.3 core context), emscripten's OpenGL ES 3.0 headers in the browser
// (WebGL 2). The shaders are written once, for both: see shaderPrelude.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#if defined(__EMSCRIPTEN__)
// OpenGL ES names the desktop's double-precision call with its float type.
inline void glDepthRange(double nearValue, double farValue) {
  glDepthRangef(static_cast<GLfloat>(nearValue), static_cast<GLfloat>(farValue));
}
#endif

namespace engine::detail {

// The first lines of every shader: the language version and, for OpenGL ES
// (whose fragment shaders have no default float precision), the precision.
#if defined(__EMSCRIPTEN__)
inline constexpr const char* kShaderPrelude = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kShaderPrelude = "#version 330 core\n";
#endif

// Whether the context is one the renderer can draw with (OpenGL 3.3 on the
// desktop; WebGL 2 always is).
inline bool glUsable() {
#if defined(__EMSCRIPTEN__)
  return true;
#else
  return epoxy_gl_version() >= 33;
#endif
}

}  // namespace engine::detail
