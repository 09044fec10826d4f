#include "core/saved_keys.h"
#include "rooms/bathroom/bathroom.h"
#include "rooms/common/room_setup.h"
#include "rooms/common/tools.h"

namespace bathroom {

namespace {

// Pack one's body has many bubbles, each a small part of the bar and slow to
// foam up; pack two's hair has a few, each a large part and quick.
struct Pace {
  float fill;
  float latherSeconds;
};

Pace paceNow(engine::World& world) {
  const bool packOne = core::keys::read(world.settings(), core::keys::Pack_BathRoom) == 1;
  return packOne ? Pace{0.02f, 0.4f} : Pace{0.1f, 0.2f};
}

void splash(engine::World& world, const engine::ObjectTemplate& fx, engine::Vec3 at) {
  if (fx) world.instantiate(fx, at);
}

}  // namespace

void SoapBubble::onFirstFrame() {
  Mesh = object().getComponent<engine::MeshRenderer>();
  Character = rooms::findPet(world());
}

void SoapBubble::ManageSoap(bool Value, BathRoom& Bath) {
  engine::SceneObject& bubble = object();
  const Pace pace = paceNow(world());
  if (Value && !Status) {
    const engine::Vec3 size = bubble.localScale();
    bubble.setLocalScale({0, 0, 0});
    Bath.CountSoapBubbles += 1;
    rooms::addFill(Bath.Progress.get(), pace.fill);
    tween::scale(bubble, size, pace.latherSeconds);
    bubble.setLayer(kLatheredLayer);
    splash(world(), FX_SplashBubble, bubble.position());
    Status = true;
    if (Mesh) Mesh->setEnabled(true);
  } else if (!Value && Status) {
    engine::Ref<engine::MeshRenderer> mesh = Mesh;
    tween::scale(bubble, {0, 0, 0}, 1).onComplete([mesh] {
      if (mesh) mesh->setEnabled(false);
    });
    Bath.CountSoapBubbles -= 1;
    rooms::addFill(Bath.Progress.get(), pace.fill);
    if (Character) Character->PlayAnimation("Shower");
    bubble.setLayer(kRinsedLayer);
    splash(world(), FX_Shower, bubble.position());
    Bath.PlayPop();
    Status = false;
  }
}

}  // namespace bathroom
