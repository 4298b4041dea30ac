# The IND_WORDS component: CL_IND_WORDS, the front end over the Indian word engine, as a
# library to link and as the component file "IND_WORDS.dll" that regsvr32 registers.
add_library(orvel_ind_words SHARED cl_ind_words.cc)
target_link_libraries(orvel_ind_words PUBLIC orvel_converter orvel_words_indian_engine)
orvel_warnings(orvel_ind_words)

add_library(ind_words_component MODULE ind_words_component.cc)
set_target_properties(ind_words_component PROPERTIES PREFIX "" OUTPUT_NAME "IND_WORDS" SUFFIX ".dll")
target_link_libraries(ind_words_component PRIVATE orvel_ind_words orvel_platform_default_registry)
orvel_warnings(ind_words_component)

