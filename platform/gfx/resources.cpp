// The module's bitmap resources by id, on every system.
#include <map>
#include <utility>

#include "platform/gfx/bitmap.h"

namespace gfx {

namespace {
std::map<int, Bitmap>& Resources() {
  static std::map<int, Bitmap> resources;
  return resources;
}
}  // namespace

void RegisterResource(int id, Bitmap bitmap) { Resources().insert_or_assign(id, std::move(bitmap)); }

const Bitmap* FindResource(int id) {
  auto it = Resources().find(id);
  return it == Resources().end() ? nullptr : &it->second;
}

void ClearResources() { Resources().clear(); }

}  // namespace gfx
