// The main example: every road of the libraries, end to end, with timings.
#include "roads.h"

int main() {
  bool ok = true;
  for (auto& [order, road] : roads::all()) {
    printf("== %s ==\n", road.first.c_str());
    bool r = road.second();
    printf("%s: %s\n\n", road.first.c_str(), r ? "ok" : "FAILED");
    ok = ok && r;
  }
  puts(ok ? "all checks passed" : "SOME CHECKS FAILED");
  return ok ? 0 : 1;
}
