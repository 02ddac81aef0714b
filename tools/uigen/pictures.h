#pragma once
// The pictures of the game's screens, written as PNG files into one folder (the package's
// "ui/" folder): buttons and check boxes, the title, panels, the face sheet, and one help
// picture per language.

#include <string>
#include <vector>

namespace UiGen
{

// Every button, check box, panel and title picture; false when one could not be written.
bool MakeScreenPictures(const std::string& out);

// The language folders the game ships ("en", "fr", ..., "zh-Hans", "zh-Hant").
std::vector<std::string> HelpLanguages();
// "help_<code>.png" for every language, with that language's text drawn in.
bool MakeHelpPictures(const std::string& out);

// The 2D animation set the layouts' images play by name ("breathe", "glow", "bob").
bool WriteAnimSet(const std::string& path);

} // namespace UiGen
