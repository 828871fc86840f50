#pragma once
// The system clipboard's text: SDL's clipboard while SDL's video is running, otherwise a copy kept
// in the process (headless runs), so that copying and pasting behave alike everywhere. Text is
// UTF-16 in wide strings, UTF-8 on SDL's side.
#include <string>

namespace Sexy {

std::wstring GetClipboard();
void SetClipboard(const std::wstring& text);

} // namespace Sexy
