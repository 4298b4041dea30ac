# The INTL_WORDS component: INTL_WORDS, the front end over the international word engine,
# as a library to link and as the component file "INTL_WORDS.dll" that regsvr32 registers.
add_library(orvel_intl_words SHARED intl_words.cc)
target_link_libraries(orvel_intl_words PUBLIC orvel_converter orvel_words_international_engine)
orvel_warnings(orvel_intl_words)

add_library(intl_words_component MODULE intl_words_component.cc)
set_target_properties(intl_words_component PROPERTIES PREFIX "" OUTPUT_NAME "INTL_WORDS" SUFFIX ".dll")
target_link_libraries(intl_words_component PRIVATE orvel_intl_words orvel_platform_default_registry)
orvel_warnings(intl_words_component)

