// One benchmark family, "family/who/n": our routine and each peer over the
// same sizes, so that bench_main.cpp can print their ratios and growth. Each
// entry is a prepare(n) that builds its inputs untimed and returns the step
// to time; with<Inputs>(body) is the usual one:
//
//   const bool registered = (bench::Versus("poladd", {100, 1000})
//       .add("tarn6", bench::with<Inputs>([](Inputs& in) { return poladd64s(...); }))
//       .add("flint_nmod_vec_add", bench::with<Inputs>([](Inputs& in) { _nmod_vec_add(...); })),
//       true);
#pragma once
#include <benchmark/benchmark.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

// Times step() in st's loop. Its result, if any, is kept from the optimiser,
// and memory is clobbered after every call so that stores to outputs stay. A
// step with an after(st) reports through it once the loop is done (counters,
// a check of the results).
template <class Step>
void time_steps(benchmark::State& st, Step& step) {
  for (auto _ : st) {
    if constexpr (std::is_void_v<decltype(step())>) {
      step();
    } else {
      auto r = step();
      benchmark::DoNotOptimize(r);
    }
    benchmark::ClobberMemory();
  }
  if constexpr (requires { step.after(st); }) step.after(st);
}

// The common prepare: Inputs(n) built once, body(inputs) timed.
template <class Inputs, class Body>
auto with(Body body) {
  return [body](int64_t n) { return [in = Inputs(n), body]() mutable { return body(in); }; };
}

class Versus {
 public:
  Versus(std::string family, std::vector<int64_t> sizes)
      : family_(std::move(family)), sizes_(std::move(sizes)) {}

  // The time unit of the entries added after it.
  Versus& unit(benchmark::TimeUnit u) {
    unit_ = u;
    return *this;
  }
  // Names the argument of the entries added after it ("bits:127"): for an
  // argument that is not a size, so that no growth exponent is printed.
  Versus& arg_name(const std::string& name) {
    arg_name_ = name;
    return *this;
  }

  // add() only when on: for a peer that the build may lack.
  template <class Prepare>
  Versus& add_if(bool on, const std::string& who, Prepare prepare) {
    return on ? add(who, std::move(prepare)) : *this;
  }

  template <class Prepare>
  Versus& add(const std::string& who, Prepare prepare) {
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark((family_ + "/" + who).c_str(), [prepare](benchmark::State& st) {
          auto step = prepare(st.range(0));
          time_steps(st, step);
        });
    for (int64_t n : sizes_) b->Arg(n);
    b->Unit(unit_);
    if (!arg_name_.empty()) b->ArgName(arg_name_);
    return *this;
  }

 private:
  std::string family_;
  std::vector<int64_t> sizes_;
  benchmark::TimeUnit unit_ = benchmark::kNanosecond;
  std::string arg_name_;
};

}  // namespace bench
