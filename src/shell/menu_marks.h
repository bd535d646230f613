// The four display options, kept as check marks of the frame menu.
#pragma once

#include "platform/gui.h"  // menu.h uses Point
#include "platform/menu.h"
#include "settings/settings.h"

namespace karven {

class MenuOptionMarks final : public OptionMarks {
  public:
    explicit MenuOptionMarks(platform::MenuHandle menu) : menu_(menu) {}
    bool isChecked(int item) const override {
        return platform::isMenuItemChecked(menu_, static_cast<std::uint32_t>(item));
    }
    void setChecked(int item, bool checked) override {
        platform::checkMenuItem(menu_, static_cast<std::uint32_t>(item), checked);
    }

  private:
    platform::MenuHandle menu_;
};

}  // namespace karven
