// The measuring renderer: the renderer that fonts measure themselves with
// and that text layout asks for text widths when no window's renderer is at
// hand.
//
// Until the application object names one, it is a process-wide LGDIRenderer
// made on first use.  Tests put in a renderer of their own with
// SetMeasuringRenderer.  Shut-down releases it with ReleaseMeasuringRenderer
// (main's shut-down does so through the program-wide statics, in the phase
// that releases the application).
//
// User-interface thread only.
#pragma once

#include "framework/objectbase/RefCountedObject.h"

namespace SV
{

class LMeasurementRenderer;

// The measuring renderer of the moment; the default one is made on first use.
RCPtr<LMeasurementRenderer> GetMeasuringRenderer();

// Names the measuring renderer; null goes back to the default (made again on
// next use).  Returns the previous one (null when the default was in use and
// not yet made).
RCPtr<LMeasurementRenderer> SetMeasuringRenderer(const RCPtr<LMeasurementRenderer>& renderer);

// Releases the measuring renderer and the text engine's fonts; a later use
// makes them again.
void ReleaseMeasuringRenderer();

} // namespace SV
