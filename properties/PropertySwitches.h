#pragma once
// The process-wide switches that govern overlays; the application sets them before any property
// file is opened.
#include <string>

namespace tovak::properties {

void set_follow_links(bool on); // attributes read their overlay's value (off at first)
bool follow_links();
void set_write_edits_to_overlay(bool on); // edits go to the overlay file (off at first)
bool write_edits_to_overlay();
void set_overlay_folder(const std::string& folder);
std::string overlay_folder();
bool has_overlay_folder();

} // namespace tovak::properties
