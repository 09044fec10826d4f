/*
 * Covers the screen with a panel that spells a random four-digit number in words, and runs the
 * caller's callback once the same digits are typed. askAdult() finds or creates the world's one
 * service; its ask() draws the number, builds the panel and takes the world's hold for it. The
 * buttons then edit the typed digits or end the check, while run() watches for a vanished panel, a
 * lost hold and Escape. Passing, refusing and losing the panel all end in close(), and only a
 * wrong answer starts the rest during which ask() declines.
 */
#include "engine/render/adult_gate.h"

#include <array>
#include <utility>

#include "engine/input.h"
#include "engine/interface/ui.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {

// Must agree with the range drawn in ask(): it limits what can be typed and sets the number of
// blanks shown.
constexpr int kDigits = 4;
// Above the loading panel and the house ads' canvases.
constexpr int kSortingOrder = 40;
const Color kShade{0.05f, 0.08f, 0.10f, 0.86f};
const Color kCard{0.97f, 0.95f, 0.90f, 1};
const Color kInk{0.15f, 0.12f, 0.10f, 1};
const Color kKey{0.30f, 0.45f, 0.62f, 1};
const Color kOk{0.30f, 0.62f, 0.38f, 1};
const Color kBack{0.62f, 0.36f, 0.36f, 1};
const Color kWhite{1, 1, 1, 1};

// An interface element anchored at `anchorMin`..`anchorMax` of its parent.
SceneObject& element(SceneObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                     Vec2 size) {
  SceneObject& o = parent.createChild(name);
  auto& e = o.addComponent<UIElement>();
  e.setAnchorMin(anchorMin);
  e.setAnchorMax(anchorMax);
  e.setAnchoredPosition(position);
  e.setSizeDelta(size);
  return o;
}

Text& text(SceneObject& o, const std::string& line, float fontSize, Color color) {
  auto& t = o.addComponent<Text>();
  t.setText(line);
  t.setFontSize(fontSize);
  t.setColor(color);
  return t;
}

Text& label(SceneObject& parent, const std::string& name, const std::string& line, Vec2 position, Vec2 size,
            float fontSize, Color color) {
  return text(element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size), line, fontSize, color);
}

Button& key(SceneObject& parent, const std::string& name, const std::string& line, Vec2 position, Vec2 size,
            Color color, float fontSize) {
  SceneObject& o = element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  o.addComponent<Image>().setColor(color);
  auto& b = o.addComponent<Button>();
  text(element(o, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}), line, fontSize, kWhite);
  return b;
}

const std::array<const char*, 20> kOnes = {
    "",    "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
    "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const std::array<const char*, 10> kTens = {"",      "",      "twenty",  "thirty", "forty",
                                           "fifty", "sixty", "seventy", "eighty", "ninety"};

// Takes 0 to 99: 42 gives "forty-two", 40 gives "forty", and 0 gives an empty string.
std::string belowHundred(int n) {
  if (n < 20) return kOnes[static_cast<std::size_t>(n)];
  std::string s = kTens[static_cast<std::size_t>(n / 10)];
  if (n % 10) s += std::string("-") + kOnes[static_cast<std::size_t>(n % 10)];
  return s;
}

// The check itself: the panel it puts up, what has been typed, and when it
// last refused. A service, so that its rest outlives a scene change.
class AdultGate : public Service {
 public:
  explicit AdultGate(World& world) : world_(world) {}

  static AdultGate& in(World& world) {
    if (auto* g = world.service<AdultGate>()) return *g;
    return world.addService<AdultGate>(world);
  }

  // After the interface has turned the frame's presses into clicks.
  std::vector<Slot> stages() const override { return {{Stage::Input, 5}}; }

  void run(Stage, const Time&) override {
    if (!open_) return;
    // The scene went (a load finished behind the check): so did the check.
    if (!panel_) {
      close();
      return;
    }
    // A hold let go by someone else (an ad that closed) is taken again: the
    // game stays behind the check.
    if (!world_.held()) world_.setHold(true, panel_.get());
    if (world_.sampledInput().keyPressed(Key::Escape)) refuse("closed");
  }

  bool ask(std::function<void()> passed) {
    // Declining leaves a running check's number and callback untouched; the new callback is
    // dropped.
    if (open_) return false;
    if (resting()) {
      world_.log().write("the grown-ups' check rests a moment after a wrong answer");
      world_.trace().event("gate").field("op", "resting");
      return false;
    }
    // The upper end is exclusive, so this gives 1000 to 9999: four digits with no leading zero, as
    // the string comparison in check() needs.
    answer_ = std::to_string(world_.random().range(1000, 10000));
    typed_.clear();
    passed_ = std::move(passed);
    build();
    open_ = true;
    // Comes after build(), which sets panel_.
    world_.setHold(true, panel_.get());
    world_.trace().event("gate").field("op", "ask");
    return true;
  }

  // Also looks at panel_, since open_ stays true between the scene's going and the next run().
  bool isOpen() const { return open_ && panel_; }
  const std::string& answer() const { return answer_; }

 private:
  bool resting() const { return refusedAt_ && world_.time().unscaledTime - *refusedAt_ < kAdultGateRest; }

  void build() {
    SceneObject& root = world_.createObject("AdultGate");
    root.addComponent<Canvas>().setSortingOrder(kSortingOrder);
    SceneObject& shade = element(root, "AdultGate_Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The shade takes every press, so nothing behind the check is reached.
    shade.addComponent<Image>().setColor(kShade);
    panel_ = &root;

    SceneObject& card = element(shade, "AdultGate_Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {940, 1560});
    card.addComponent<Image>().setColor(kCard);
    label(card, "AdultGate_Title", "For grown-ups", {0, 700}, {880, 100}, 72, kInk);
    label(card, "AdultGate_Ask", "Type this number:", {0, 610}, {880, 70}, 48, kInk);
    const int n = std::stoi(answer_);
    // Thousands on one line and the rest on the next, so both fit the card.
    label(card, "AdultGate_Words[0]", numberInWords(n / 1000 * 1000), {0, 530}, {900, 80}, 58, kInk);
    // For 4207 the lines read "four thousand" and "two hundred and seven". For 4000 the second
    // stays empty, because numberInWords(0) would return "0".
    label(card, "AdultGate_Words[1]", n % 1000 ? numberInWords(n % 1000) : "", {0, 460}, {900, 80}, 58, kInk);
    entry_ = &label(card, "AdultGate_Entry", entryText(), {0, 340}, {600, 110}, 88, kInk);

    constexpr float kSize = 190, kGap = 24;
    // Column 1 is centred and its neighbours sit 214 to either side; rows step down by 214 from y
    // = 170, so row 3 is at -472.
    auto at = [&](int column, int row) {
      return Vec2{(static_cast<float>(column) - 1) * (kSize + kGap), 170 - static_cast<float>(row) * (kSize + kGap)};
    };
    for (int d = 1; d <= 9; ++d) digitKey(card, d, at((d - 1) % 3, (d - 1) / 3));
    digitKey(card, 0, at(1, 3));
    key(card, "AdultGate_Delete", "Del", at(0, 3), {kSize, kSize}, kBack, 64).onClick([this] {
      if (!typed_.empty()) typed_.pop_back();
      showEntry();
    });
    key(card, "AdultGate_OK", "OK", at(2, 3), {kSize, kSize}, kOk, 72).onClick([this] { check(); });
    key(card, "AdultGate_Close", "Back", {0, -680}, {420, 120}, kBack, 60).onClick([this] { refuse("closed"); });
  }

  // The 190 here repeats kSize from build(); change them together to keep the grid even. Digits
  // past the fourth are ignored.
  void digitKey(SceneObject& card, int d, Vec2 at) {
    key(card, "AdultGate_Key[" + std::to_string(d) + "]", std::to_string(d), at, {190, 190}, kKey, 90)
        .onClick([this, d] {
          if (typed_.size() < static_cast<std::size_t>(kDigits)) typed_ += static_cast<char>('0' + d);
          showEntry();
        });
  }

  // With "42" typed this gives "4 2 _ _".
  std::string entryText() const {
    std::string s;
    for (int i = 0; i < kDigits; ++i) {
      if (i) s += ' ';
      s += i < static_cast<int>(typed_.size()) ? typed_[static_cast<std::size_t>(i)] : '_';
    }
    return s;
  }

  void showEntry() {
    if (auto* t = entry_.get()) t->setText(entryText());
  }

  // An incomplete or empty entry counts as wrong too, and starts the rest.
  void check() {
    if (typed_ != answer_) {
      refusedAt_ = world_.time().unscaledTime;
      refuse("wrong");
      return;
    }
    // Moved out first because close() clears passed_. It runs last, when the check is already
    // closed, so the callback may ask again.
    auto passed = std::move(passed_);
    world_.trace().event("gate").field("op", "passed");
    close();
    if (passed) passed();
  }

  // The reason goes only to the trace; the caller's callback is dropped without being called.
  void refuse(const char* why) {
    world_.trace().event("gate").field("op", why);
    close();
  }

  void close() {
    open_ = false;
    passed_ = nullptr;
    typed_.clear();
    // Let go only of the check's own hold, not of an ad's that came over it.
    const SceneObject* holder = world_.holdInputRoot();
    if (!holder || holder == panel_.get()) world_.setHold(false);
    if (auto* p = panel_.get()) world_.destroy(*p);
    panel_ = nullptr;
  }

  World& world_;
  bool open_ = false;
  std::string answer_;
  std::string typed_;
  std::function<void()> passed_;
  Ref<SceneObject> panel_;
  Ref<Text> entry_;
  // Left alone by close(), so the rest outlasts the panel; empty until the first wrong answer.
  std::optional<double> refusedAt_;
};

}  // namespace

// 1250 gives "one thousand two hundred and fifty" and 1005 gives "one thousand and five", while 7
// alone gets no "and". Numbers outside 1 to 9999 come back as digits.
std::string numberInWords(int n) {
  if (n <= 0 || n > 9999) return std::to_string(n);
  std::string s;
  auto add = [&s](const std::string& part) {
    if (!s.empty() && !part.empty()) s += ' ';
    s += part;
  };
  if (n >= 1000) add(std::string(kOnes[static_cast<std::size_t>(n / 1000)]) + " thousand");
  if (n % 1000 >= 100) add(std::string(kOnes[static_cast<std::size_t>(n % 1000 / 100)]) + " hundred");
  if (n % 100) add((n >= 100 ? std::string("and ") : std::string()) + belowHundred(n % 100));
  return s;
}

bool askAdult(World& world, std::function<void()> passed) { return AdultGate::in(world).ask(std::move(passed)); }

// Only looks the service up, so asking never creates it.
bool adultGateOpen(const World& world) {
  const auto* g = world.service<AdultGate>();
  return g && g->isOpen();
}

std::optional<std::string> adultGateAnswer(const World& world) {
  const auto* g = world.service<AdultGate>();
  // The last number stays in answer_ after closing, so the open check is what keeps an old one
  // from being returned.
  if (!g || !g->isOpen()) return std::nullopt;
  return g->answer();
}

}  // namespace engine
