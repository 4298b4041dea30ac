// The application cache of a component: the application is asked for on first use and then
// kept, per thread or for the whole component; a first use that fails keeps nothing.
#include "host/application_cache.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "vb/error.h"
#include "vb/error_testing.h"

namespace host {
namespace {

// An application that is only ever compared by address.
class NoApplication final : public Application {
 public:
  std::shared_ptr<host::Selection> Selection() override { throw vb::no_document(); }
  std::shared_ptr<host::Document> ActiveDocument() override { throw vb::no_document(); }
};

TEST(ApplicationCache, KeepsWhatItFirstObtainsAsItsComponentKeepsIt) {
  struct Case {
    const char* name;
    Keeping keeping;
    bool new_thread_sees_the_second;
  };
  const Case cases[] = {{"per thread", Keeping::kPerThread, true},
                        {"one per component", Keeping::kOnePerComponent, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto first = std::make_shared<NoApplication>();
    const auto second = std::make_shared<NoApplication>();
    std::mutex mutex;
    std::shared_ptr<Application> given;  // none installed yet
    int asked = 0;
    ApplicationCache cache(c.keeping, [&]() -> std::shared_ptr<Application> {
      std::lock_guard lock(mutex);
      ++asked;
      if (!given) throw vb::object_not_set();
      return given;
    });

    // Nothing to obtain: the failure goes to the caller and nothing is kept.
    EXPECT_TRUE(vb::testing::RaisesError([&] { cache.Get(); }, 91,
                                         "Object variable or With block variable not set"));
    {
      std::lock_guard lock(mutex);
      given = first;
    }
    EXPECT_EQ(&cache.Get(), first.get());
    {
      std::lock_guard lock(mutex);
      given = second;
    }
    // Kept on this thread; a new thread keeps its own or the component's.
    EXPECT_EQ(&cache.Get(), first.get());
    Application* on_new_thread = nullptr;
    std::thread([&] { on_new_thread = &cache.Get(); }).join();
    EXPECT_EQ(on_new_thread, c.new_thread_sees_the_second ? second.get() : first.get());
    EXPECT_EQ(asked, c.new_thread_sees_the_second ? 3 : 2);
  }
}

// A cache of static storage, used on the main thread, goes at the exit of the process after
// that thread's storage: a component that stays loaded until then. The process must exit
// cleanly (with AddressSanitizer, a use of the thread's storage after its end aborts it).
TEST(ApplicationCache, ACacheThatOutlivesItsThreadsStorageGoesCleanly) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    static std::shared_ptr<ApplicationCache> cache;
    cache =
        NewApplicationCache(Keeping::kPerThread, [] { return std::make_shared<NoApplication>(); });
    cache->Get();
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

}  // namespace
}  // namespace host
