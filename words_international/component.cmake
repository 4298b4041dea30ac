# The INTL_WORDS component: INTL_WORDS, the front end over the international word engine.
add_library(orvel_intl_words SHARED intl_words.cc)
target_link_libraries(orvel_intl_words PUBLIC orvel_converter orvel_words_international_engine)
orvel_warnings(orvel_intl_words)
