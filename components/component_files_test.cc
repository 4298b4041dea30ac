// The one list of component files: each name is a file the build makes, holding the class
// listed beside it, and a class the store registers is created from the store's file.
#include "components/component_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "automation/machine.h"
#include "automation/object.h"
#include "automation/os_guard_interface.h"
#include "automation/registration.h"
#include "platform/registry_api.h"
#include "platform/registry_store.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace components {
namespace {

const std::string kFolder = ORVEL_COMPONENT_FOLDER;  // where the build puts the three files

// The interface a class's objects must offer, by its programmatic identifier.
bool HasItsInterface(const std::string& prog_id, const std::shared_ptr<automation::Object>& made) {
  if (prog_id == "PRJ_IND_WORDS.CL_IND_WORDS") {
    return automation::QueryInterface<words_indian::_CL_IND_WORDS>(made) != nullptr;
  }
  if (prog_id == "Proj_INTL_WORDS.INTL_WORDS") {
    return automation::QueryInterface<words_international::_INTL_WORDS>(made) != nullptr;
  }
  if (prog_id == automation::kOsGuardProgId) {
    return automation::QueryInterface<automation::_OS_GUARD>(made) != nullptr;
  }
  return false;
}

class ComponentFilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& component : ComponentFiles()) {
      automation::RevokeClassFactory(component.info.prog_id);
    }
  }

  std::shared_ptr<platform::RegistryStore> store_ = platform::NewMemoryRegistryStore();
  automation::Machine machine_ = automation::NewMachine(store_);
};

TEST_F(ComponentFilesTest, ListsTheThreeClassesWithTheirFiles) {
  const auto& files = ComponentFiles();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].info.prog_id, "PRJ_IND_WORDS.CL_IND_WORDS");
  EXPECT_EQ(files[0].file, "IND_WORDS.dll");
  EXPECT_EQ(files[1].info.prog_id, "Proj_INTL_WORDS.INTL_WORDS");
  EXPECT_EQ(files[1].file, "INTL_WORDS.dll");
  EXPECT_EQ(files[2].info.prog_id, "Proj_REGFUNS_1.OS_GUARD");
  EXPECT_EQ(files[2].file, "OS_GUARD.dll");
}

TEST_F(ComponentFilesTest, EachClassIsCreatedFromItsFileInTheFolder) {
  const auto creatable = MakeComponentsCreatable(*machine_.calls, kFolder);

  ASSERT_EQ(creatable.size(), 3u);
  for (std::size_t i = 0; i < creatable.size(); ++i) {
    const auto& component = ComponentFiles()[i];
    SCOPED_TRACE(component.file);
    EXPECT_EQ(creatable[i].prog_id, component.info.prog_id);
    EXPECT_EQ(creatable[i].library, kFolder + "/" + component.file);
    EXPECT_FALSE(creatable[i].registered);
    EXPECT_TRUE(HasItsInterface(component.info.prog_id,
                                automation::CreateObject(machine_, component.info.prog_id)));
  }
}

TEST_F(ComponentFilesTest, ARegisteredClassIsCreatedFromTheFileTheStoreNames) {
  // The gate registered with its file under another name, which only the store knows.
  const auto& gate = ComponentFiles()[2];
  const std::string registered_path = kFolder + "/./" + gate.file;
  automation::RegisterClassInStore(*store_, gate.info, registered_path);

  const auto creatable = MakeComponentsCreatable(*machine_.calls, kFolder);

  ASSERT_EQ(creatable.size(), 3u);
  EXPECT_FALSE(creatable[0].registered);
  EXPECT_FALSE(creatable[1].registered);
  EXPECT_TRUE(creatable[2].registered);
  EXPECT_EQ(creatable[2].library, registered_path);
}

}  // namespace
}  // namespace components
