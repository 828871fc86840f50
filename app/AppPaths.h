#pragma once
// The application's folders: the executable's folder (process path), the per-user application data
// (user path) and the product's folder below it (product path), each ending with "/".
#include <string>

namespace tovak::popcap {

void set_product_postfix(const std::string& postfix);
void compute_paths();
std::string product_file_path(const std::string& name);
std::string process_path();
std::string user_path();
std::string product_path();

// The current language code (the skin's); "data/images/a.png" maps to "data/<lang>/images/a.png".
void set_current_language(const std::string& language);
const std::string& current_language();
std::string localized_data_path(const std::string& path);

} // namespace tovak::popcap
