#pragma once
// What the XML writers need to keep every value readable as written: which characters a file's code
// page can hold, and the character references that stand for the others.
#include <cstdint>
#include <string>

namespace tovak::popcap::xml {

// True when text in the code page can hold the character: UTF-8 every one, Windows-1251 ASCII and
// its upper half. Control characters other than tab, line feed and carriage return count as
// held by none, since a file cannot carry them as they are.
bool code_page_holds(wchar_t c, uint32_t code_page);
// "&#<decimal code>;"
std::wstring character_reference(wchar_t c);
// True when the bytes start with an XML declaration ("<?xml ... ?>") that names the encoding,
// given in lower case; the declaration is compared without regard to case.
bool declares_encoding(const std::string& bytes, const std::string& encoding);

} // namespace tovak::popcap::xml
