#pragma once
// The About box (module about_pro): the help text, white on black, above an
// "ОК" button, with the program's music playing for as long as it is open.

#include <QIcon>
#include <QString>

class QWidget;

namespace orvanel {

// Qt resource paths of the music module and of the program icon.
extern const char* const kTrackResource;
extern const char* const kIconResource;

// Opens the box with its outer top-left corner 20 pixels right of and below
// that of `mainWindow`, plays the music, and returns once the box has been
// closed by its button or its close box; until then no other window reacts.
void ShowAboutBox(QWidget* mainWindow);

// The help text: 43 lines joined by CR LF, without a line break after the last.
QString AboutHelpText();

// The program icon, from the resources.
QIcon ProgramIcon();

}  // namespace orvanel
