// What the stand-in page of the native tests last received from the browser's SDL layer.
#ifndef ZVE_TESTS_PAGE_STUB_H
#define ZVE_TESTS_PAGE_STUB_H

#include <SDL.h>

// The frame handed over by the last zvweb_present: w x h pixels, R G B A each.
struct PresentedFrame
{
    const Uint8* rgba;
    int w, h;
    int count;   // frames presented so far
};
extern PresentedFrame presented;

#endif
