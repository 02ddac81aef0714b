#pragma once
// What the browser host shares between its parts: the page's canvas and the calls into the
// page script (web/shell.html) that show progress, failures and frame times.

namespace Host
{

// The CSS selector of the canvas the game draws on.
extern const char* const WEB_CANVAS;

// Tells the page that frame number frame (from 1) was drawn, taking milliseconds of work.
void WebReportFrame(int frame, double milliseconds);
// Shows a failure on the page in place of the game.
void WebShowFailure(const char* message);
// Frames advance the clock by the frame interval each, whatever the wall clock says: a page
// that is driven for a reference frame draws the same frames on every run.
void WebSetFixedStep(bool fixed);

} // namespace Host
