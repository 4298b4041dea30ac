# The IND_WORDS component: CL_IND_WORDS, the front end over the Indian word engine.
add_library(orvel_ind_words SHARED cl_ind_words.cc)
target_link_libraries(orvel_ind_words PUBLIC orvel_converter orvel_words_indian_engine)
orvel_warnings(orvel_ind_words)
