// Interface elements: a screen-space canvas and the rectangles, images, texts
// and buttons laid out on it.
//
// An interface is a hierarchy of ordinary scene objects: a root carrying a
// Canvas, and below it (SceneObject::setParent) objects carrying a UIElement
// and whatever they show or handle (Image, Text, Button, PointerDownHandler).
//
// Layout. The canvas spans the whole screen. Sizes and positions are in
// reference pixels (a 1080x1920 portrait screen); the canvas's scaleFactor()
// turns them into screen pixels. An element's anchors are fractions of its
// parent element's rectangle (the screen for a direct child of the canvas);
// its anchoredPosition is where its pivot sits relative to the point of the
// anchor box at the pivot's fractions; sizeDelta is what it adds to the anchor
// box's size. Objects in between that carry no UIElement are looked through.
// The transform's localScale scales an element and its children about the
// element's pivot (a punch of scale makes a button pulse); the transform's
// position and rotation are not used by the interface.
//
// Drawing and pointer order: canvases by sortingOrder (creation order among
// equal ones), within a canvas parents before children and earlier siblings
// before later ones. The pointer hits the last drawn element under it that is
// a target: one with an enabled Image whose raycastTarget is set, or one with a
// Button or PointerDownHandler and no Image. The nearest Button (and, apart,
// the nearest PointerDownHandler) at or above the hit object handles it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class World;

class Canvas : public Component {
 public:
  static constexpr Vec2 kReferenceResolution{1080, 1920};

  // Reference pixels to screen pixels: the smaller of the width and height
  // ratios, so the whole reference layout always fits on the screen. Elements
  // anchored to the edges still follow the edges of wider or taller screens.
  float scaleFactor() const;
  // Canvases with a higher sorting order are drawn over lower ones.
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }
  // The screen, in screen pixels.
  Rect screenRect() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isActiveAndEnabled() const;

 protected:
  void attached() override;

 private:
  int sortingOrder_ = 0;
  bool enabled_ = true;
};

class UIElement : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  void setAnchorMin(Vec2 a) { anchorMin_ = a; }
  Vec2 anchorMax() const { return anchorMax_; }
  void setAnchorMax(Vec2 a) { anchorMax_ = a; }
  // Reference pixels from the anchor box's point at the pivot's fractions.
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void setAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
  // Reference pixels added to the anchor box's size.
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vec2 s) { sizeDelta_ = s; }
  // Fractions of the element's own rectangle.
  Vec2 pivot() const { return pivot_; }
  void setPivot(Vec2 p) { pivot_ = p; }

  // The element's rectangle in screen pixels (origin bottom left), scale
  // included. The object carrying the Canvas spans the screen.
  Rect screenRect() const;
  // The pivot's point in screen pixels. Setting it moves anchoredPosition so
  // the pivot lands there; nothing happens while a parent is scaled to zero.
  Vec2 screenPosition() const;
  void setScreenPosition(Vec2 p);

  // The canvas this element is laid out on: the nearest at or above it.
  Canvas* canvas() const;

 protected:
  void attached() override;

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
};

class Image : public Component {
 public:
  // A texture name; empty draws a plain rectangle of the colour.
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string name) { sprite_ = std::move(name); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // How much of the image shows, 0 to 1, filled from the left. Traces `fill`
  // (object, amount) when it changes.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f);
  // Whether the image takes the pointer (and hides what lies under it).
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isActiveAndEnabled() const;

 protected:
  void attached() override;

 private:
  std::string sprite_;
  Color color_;
  float fillAmount_ = 1;
  bool raycastTarget_ = true;
  bool enabled_ = true;
};

class Text : public Component {
 public:
  enum class Alignment { Left, Center, Right };

  const std::string& text() const { return text_; }
  // Traces `text` (object, text) when the string changes.
  void setText(std::string text);
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // In reference pixels.
  float fontSize() const { return fontSize_; }
  void setFontSize(float size) { fontSize_ = size; }
  Alignment alignment() const { return alignment_; }
  void setAlignment(Alignment a) { alignment_ = a; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isActiveAndEnabled() const;

 protected:
  void attached() override;

 private:
  std::string text_;
  Color color_{0, 0, 0, 1};
  float fontSize_ = 40;
  Alignment alignment_ = Alignment::Center;
  bool enabled_ = true;
};

class Button : public Component {
 public:
  bool interactable() const { return interactable_; }
  // Traces `interactable` (object, on) when the flag changes.
  void setInteractable(bool on);
  // Handlers run in the order added, when the primary pointer is released over
  // the button it went down on, while the button is interactable, enabled and
  // active. A click traces `click` (object).
  void onClick(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
  void clearClickHandlers() { handlers_.clear(); }
  // Runs the click now, under the same conditions as a pointer click.
  void click();
  // The screen's back button: Escape clicks it (see Interface), and is
  // ignored while it cannot be clicked.
  void setBackKey(bool on) { backKey_ = on; }
  bool backKey() const { return backKey_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isActiveAndEnabled() const;

 protected:
  void attached() override;

 private:
  std::vector<std::function<void()>> handlers_;
  bool interactable_ = true;
  bool enabled_ = true;
  bool backKey_ = false;
};

// Calls each handler with its own argument when the primary pointer goes down
// over the element, while active and enabled. Scene builders bind a tool's
// icon to the room's take-this-tool operation with the tool's name.
class PointerDownHandler : public Component {
 public:
  void add(std::function<void(const std::string&)> handler, std::string argument) {
    handlers_.push_back({std::move(handler), std::move(argument)});
  }
  void clear() { handlers_.clear(); }
  // Runs every handler now.
  void fire();

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isActiveAndEnabled() const;

 protected:
  void attached() override;

 private:
  struct Entry {
    std::function<void(const std::string&)> handler;
    std::string argument;
  };
  std::vector<Entry> handlers_;
  bool enabled_ = true;
};

}  // namespace engine
