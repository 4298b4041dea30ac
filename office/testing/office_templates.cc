// The office's templates as a user of an installation sees them, for the package's install
// test: starts the build's office headless with its profile and the extensions for every user
// in FOLDER ("profile", "shared", as OfficeOptions::folder; kept, so that a second run is the
// same user starting the office again) and STARTUP as its startup folder, and prints the
// office's template list, one "template: category/title" a line, then every template folder,
// one "folder: URL" a line.
// Usage: office_templates FOLDER STARTUP
#include <filesystem>
#include <iostream>
#include <string>

#include "office/testing/office_process.h"
#include "office/testing/templates.h"
#include "office/uno_text.h"

int main(int argc, char** argv) {
  namespace testing = office::testing;
  if (argc != 3) {
    std::cerr << "usage: office_templates FOLDER STARTUP\n";
    return 2;
  }
  try {
    testing::OfficeOptions options;
    options.folder = std::filesystem::absolute(argv[1]);
    options.startup_folder = std::filesystem::absolute(argv[2]);
    testing::OfficeProcess office(options);
    for (const testing::ListedTemplate& listed : testing::TemplateList(office.context())) {
      std::cout << "template: " << listed.entry << "\n";
    }
    for (const std::string& folder : testing::TemplateFolders(office.context(), "Template")) {
      std::cout << "folder: " << folder << "\n";
    }
    office.Quit();
  } catch (const css::uno::Exception& e) {
    std::cerr << "office_templates: " << office::FromOffice(e.Message) << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "office_templates: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
