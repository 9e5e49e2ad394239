#pragma once

#include <functional>

#include "platform/engine/scene/Node.h"

namespace engine {

/// A pressable item of a menu. Its content size is its normal image's size; default anchor its centre.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    /// The finger went down on (or moved back onto) the item.
    virtual void selected();
    /// The finger left the item or was lifted.
    virtual void unselected();
    /// Calls the handler with the item as sender, when enabled.
    virtual void activate();
    void setCallback(const Callback& callback) { callback_ = callback; }
    /// The item's rectangle in its parent's space.
    Rect rect() const;

protected:
    MenuItem();
    bool enabled_ = true;
    bool selected_ = false;
    Callback callback_;
};

/// A menu item made of sprites (any nodes): the normal image, shown while the item is held the
/// selected image, and while it is disabled the disabled image (each falls back to the normal one).
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const Callback& callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    /// Replace an image; the content size follows the normal one. Null is refused for the normal image.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

private:
    MenuItemSprite() = default;
    void swapImage(Node*& slot, Node* image);
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace engine
