// Small conveniences for application code: texts of the application's
// string table, a message box through the application, and the text items
// that list and combo boxes show.
//
// Each asks the process-wide application (GetFrameworkApp); without one
// they answer as if nothing were there (an empty text, no button).
// User-interface thread only.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>

namespace SV
{

// The text of id in the application's string table (the table the
// application keeps from the control factory); empty when the table or the
// id is missing.
WideString GetAppString(const WideString& id);
WideString GetAppString(const char16_t* id);

// The application's MessageBox with copies of text and caption and the
// type; its answer (the button pressed).  0 without an application.
int32_t ShowAppMessageBox(const WideString& text, const WideString& caption, uint32_t type);

// A new item object holding a copy of text (an LWrapperStringable, so its
// ToString gives the text back): what list and combo boxes show by its
// text form.
RCPtr<LRefCountedObject> MakeTextItem(const WideString& text);

} // namespace SV
