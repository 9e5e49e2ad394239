#pragma once

#include <vector>

#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/MenuItemSprite.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

/// Holds menu items and hands them touches: a touch goes only to a visible, enabled item under the
/// finger, and only while the menu (and every ancestor) is visible and the menu is enabled. The item
/// shows its selected image while held and is activated when the finger is lifted over it. Touches a
/// menu takes are not seen by listeners below it. Placed at the window's centre by default.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;
    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The item held now, or null.
    MenuItem* getSelectedItem() const { return selected_; }

    void onEnter() override;
    void onExit() override;

private:
    Menu() = default;
    MenuItem* itemForTouch(const Touch* touch) const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

    bool enabled_ = true;
    MenuItem* selected_ = nullptr;
    EventListenerTouchOneByOne* listener_ = nullptr;
};

}  // namespace engine
