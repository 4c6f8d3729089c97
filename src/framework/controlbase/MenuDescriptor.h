// LMenuDescriptor and LMenuItemDescriptor: a menu and its items (label, help
// text, notification id, enabled flag, sub-items), as context menus and the
// main menu are built from string tables.  The control base only holds and
// hands on menu descriptors; the menus themselves fill these classes in.
#pragma once

#include "framework/objectbase/RefCountedObject.h"

namespace SV
{

class LMenuItemDescriptor : public virtual LRefCountedObject
{
protected:
    ~LMenuItemDescriptor() override = default;
};

class LMenuDescriptor : public virtual LRefCountedObject
{
protected:
    ~LMenuDescriptor() override = default;
};

} // namespace SV
