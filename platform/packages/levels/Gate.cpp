/*
 * Keeps a gate's open flag and activation count in storage under its id, so objects with the same
 * id share one state. The object itself holds only the id and the schedule.
 */
#include "platform/packages/levels/Gate.h"

#include "platform/packages/levels/Storage.h"

namespace levels {

ScheduleGate* ScheduleGate::create(const std::string& id, const Schedule& schedule) {
    return engine::autoreleased(new ScheduleGate(id, schedule));
}

ScheduleGate* ScheduleGate::clone(const std::string& newId) const { return create(newId, schedule_); }

bool ScheduleGate::isOpen() const { return storage::getBool(storage::key("gate", id_, "open")); }

int ScheduleGate::getActivations() const {
    return static_cast<int>(storage::getInt(storage::key("gate", id_, "activations")));
}

bool ScheduleGate::canOpen() const {
    if (!schedule_.anyTime) return false;
    // With a limit of 2, counts 0 and 1 pass and 2 is refused; zero or less means no limit.
    return schedule_.activationLimit <= 0 || getActivations() < schedule_.activationLimit;
}

bool ScheduleGate::open() {
    // An open gate returns before the count, so repeated calls use up no activations.
    if (isOpen()) return true;
    if (!canOpen()) return false;
    storage::setInt(storage::key("gate", id_, "activations"), getActivations() + 1);
    storage::setBool(storage::key("gate", id_, "open"), true);
    storage::flush();
    return true;
}

// Leaves the activation count alone, unlike open().
void ScheduleGate::forceOpen(bool open) {
    storage::setBool(storage::key("gate", id_, "open"), open);
    storage::flush();
}

}  // namespace levels
