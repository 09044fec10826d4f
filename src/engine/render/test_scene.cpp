/*
 * Fills a world with a fixed scene and returns pointers to the parts a caller may want to inspect.
 * The two cameras are kept apart by layer masks, so the ball shows in the inset alone. Without the
 * inset, its camera and ball pointers stay null.
 */
#include "engine/render/test_scene.h"

namespace engine {

RenderTestScene buildRenderTestScene(World& world, bool withInset) {
  RenderTestScene s;
  // Lives until the return, so it spans every object made below.
  World::Build build(world);

  SceneObject& eye = world.createObject("Main Camera");
  eye.setTag("MainCamera");
  eye.setPosition({0, 1, -10});
  s.camera = &eye.addComponent<Camera>();
  s.camera->setBackgroundColor(RenderTestScene::kBackground);
  // Clears bit 8 and leaves the other bits set, so this camera sees all layers except the ball's.
  s.camera->setCullingMask(~(1u << RenderTestScene::kInsetLayer));

  SceneObject& box = world.createObject("Box");
  box.setPosition({0, 1, 0});
  box.setLocalScale({2, 2, 2});
  box.setEulerAngles({20, 30, 0});
  s.box = &box.addComponent<MeshRenderer>(Shape::roundedBox(0.1f), RenderTestScene::kBox);

  SceneObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  SceneObject& title = world.createObject("Title");
  title.setParent(&canvas, false);
  auto& e = title.addComponent<UIElement>();
  e.setAnchorMin({0.5f, 1});
  e.setAnchorMax({0.5f, 1});
  e.setPivot({0.5f, 1});
  e.setAnchoredPosition({0, -80});
  e.setSizeDelta({900, 200});
  s.text = &title.addComponent<Text>();
  s.text->setText("Pricklet");
  s.text->setFontSize(120);
  s.text->setColor(RenderTestScene::kText);

  if (withInset) {
    SceneObject& insetEye = world.createObject("Inset Camera");
    // The ball sits 5 units along z from this camera, and both are at x = 100, well away from the
    // box.
    insetEye.setPosition({100, 0, -5});
    s.inset = &insetEye.addComponent<Camera>();
    s.inset->setDepth(1);
    s.inset->setViewport({0.05f, 0.05f, 0.4f, 0.25f});
    s.inset->setBackgroundColor(RenderTestScene::kInsetBackground);
    s.inset->setCullingMask(1u << RenderTestScene::kInsetLayer);

    SceneObject& ball = world.createObject("Ball");
    ball.setLayer(RenderTestScene::kInsetLayer);
    ball.setPosition({100, 0, 0});
    ball.setLocalScale({2.5f, 2.5f, 2.5f});
    s.ball = &ball.addComponent<MeshRenderer>(Shape::sphere(32), RenderTestScene::kBall);
  }
  return s;
}

}  // namespace engine
