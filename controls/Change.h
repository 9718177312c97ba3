#pragma once
// The setters of the controls store a new value and then repaint (or tell their owner); a value
// they already hold changes nothing.

namespace controls {

// Stores `value` in `field`: true when that changed it, false (nothing stored) when it held it.
template <typename Field, typename Value>
bool Change(Field& field, const Value& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace controls
