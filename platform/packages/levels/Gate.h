#pragma once

#include <string>

#include "platform/engine/base/Ref.h"

namespace levels {

/// When a schedule gate may open: at any time, and how many times (0 = without limit).
struct Schedule {
    bool anyTime = true;
    int activationLimit = 0;

    static Schedule anyTimeUnlimited() { return Schedule{}; }
};

/// A gate that a level needs open to start. Its open state is stored; forcing it open also stops it
/// from waiting for its condition.
class ScheduleGate : public engine::Ref {
public:
    /// New gate, autoreleased.
    static ScheduleGate* create(const std::string& id, const Schedule& schedule);
    /// A copy with another id (and so its own stored state), autoreleased.
    ScheduleGate* clone(const std::string& newId) const;

    const std::string& getId() const { return id_; }
    const Schedule& getSchedule() const { return schedule_; }

    bool isOpen() const;
    /// True when the schedule allows opening now.
    bool canOpen() const;
    /// Opens the gate when the schedule allows; true when it is open afterwards.
    bool open();
    /// Marks the gate open (or closed) in storage, whatever its schedule says.
    void forceOpen(bool open);
    /// Times the gate was opened.
    int getActivations() const;

private:
    ScheduleGate(std::string id, const Schedule& schedule) : id_(std::move(id)), schedule_(schedule) {}

    std::string id_;
    Schedule schedule_;
};

}  // namespace levels
