
/*
 * Keeps a world's one renderer and its optional GPU side. Attaching creates the GPU object, render
 * draws the world through it and counts the frame, and without it drawing does nothing and
 * readFrame gives an empty bitmap.
 */
#include "engine/render/gpu.h"
#include "engine/render/render.h"

namespace engine {

Renderer::Renderer(World& world) : world_(world) {}

Renderer::~Renderer() = default;

Renderer& Renderer::in(World& world) {
  if (auto* r = world.service<Renderer>()) return *r;
  return world.addService<Renderer>(world);
}

bool Renderer::attachGpu(unsigned target, const std::string& programCache) {
  // The old GPU objects go before new ones are made, so a failed attach leaves none attached.
  if (gpu_) detachGpu();
  auto gpu = std::make_unique<detail::Gpu>(target, programCache);
  if (!gpu->ok()) {
    gpu->release();
    return false;
  }
  gpu_ = std::move(gpu);
  return true;
}

void Renderer::setTarget(unsigned target) {
  if (gpu_) gpu_->setTarget(target);
}

void Renderer::detachGpu() {
  if (!gpu_) return;
  gpu_->release();
  gpu_.reset();
}

Bitmap Renderer::readFrame() const {
  if (!gpu_) return {};
  return gpu_->read(world_.screen().width, world_.screen().height);
}

Renderer::GpuObjects Renderer::gpuObjects() const { return gpu_ ? gpu_->objects() : GpuObjects{}; }

void Renderer::render() {
  if (!gpu_) return;
  gpu_->drawFrame(world_, *this);
  ++framesDrawn_;
}

}  // namespace engine
