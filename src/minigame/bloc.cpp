#include "engine/render/render.h"
#include "minigame/minigame.h"

namespace minigame {

namespace {

// A landing this close to the column's centre is perfect.
constexpr float kPerfect = 0.02f;
// The perfect landing's effect: wider than the block, a little taller.
constexpr float kEffectWidth = 1.375f;
constexpr float kEffectHeight = 1.05f;
constexpr float kFlash = 0.5f;

}  // namespace

void Bloc::onCreated() { RB = object().getComponent<engine::RigidBody>(); }

engine::MeshRenderer* Bloc::renderer() const { return object().getComponent<engine::MeshRenderer>(); }

void Bloc::SetDistination(const std::string& Distination, float Speed, engine::Color Color, engine::Vec3 Scale) {
  this->Speed += Speed;
  const engine::Vec3 at = object().position();
  Direction = {0, at.y, at.z};
  if (auto* mesh = renderer()) mesh->setMaterialColor(Color);
  const engine::Vec3 s = object().localScale();
  object().setLocalScale({Scale.x, s.y, s.z});
  Direct = Distination;
}

void Bloc::onFrame() {
  if (Stop) return;
  const float dt = world().time().deltaTime;
  const engine::Vec3 at = object().position();
  const engine::Vec3 way = Direction - at;
  const float distance = way.length();
  const float step = Speed * dt;
  if (distance <= step)
    object().setPosition(Direction);
  else
    object().setPosition(at + way * (step / distance));
  // Faster all the time, also while it rests at the centre.
  Speed += dt;
}

void Bloc::ManageDetecter(const std::string& Value, engine::Behaviour& Player) {
  MiniGame* game = MiniGame::Instance.get();
  if (Value == "Win") {
    const float x = object().position().x;
    if (x < -kPerfect || x > kPerfect) {
      if (game) game->CleahBloc();
    } else {
      if (FX_Bloc) {
        engine::SceneObject& fx = world().instantiate(FX_Bloc, object().position(), engine::Quat{});
        const engine::Vec3 s = object().localScale();
        fx.setLocalScale({s.x * kEffectWidth, kEffectHeight, s.z * kEffectWidth});
      }
      if (game) game->AddBloc(*this);
    }
    if (game) {
      game->AddScore();
      game->Landed();
    }
  } else if (Value == "Lose") {
    if (auto* pet = dynamic_cast<pet::Character*>(&Player)) pet->Death(Direct);
  }
  Stop = true;
  if (RB) object().removeComponent(*RB);
  object().setLayer(0);
}

void Bloc::Flash() {
  auto* mesh = renderer();
  if (!mesh) return;
  // A fade still running from an earlier flash would fight the new one.
  tween::killTweensOf(*mesh);
  const engine::Color was = mesh->materialColor();
  mesh->setMaterialColor({1, 1, 1, 1});
  tween::materialColor(*mesh, was, kFlash);
}

}  // namespace minigame
