// SPDX-License-Identifier: MIT
// What the program writes whatever its input: the banner, the two prompts,
// and the query that it makes on its presets once the input has run out.
#ifndef BRUTE_SEARCH_PROGRAM_TEXT_H
#define BRUTE_SEARCH_PROGRAM_TEXT_H

#include <string>

inline const std::string banner = "Sub String Search: Brute Force (Solution) \n";
inline const std::string patternPrompt = "\nwhat pattern are you searching for? ";
inline const std::string textPrompt = "what text you would like to search? ";

// A query in which both reads found no word: the presets, searched in vain.
inline const std::string presetQuery = patternPrompt + textPrompt +
                                       "only matched 0 characters... try again\n"
                                       "only matched 0 characters... try again\n"
                                       "only matched 0 characters... try again\n"
                                       "only matched 0 characters... try again\n"
                                       "only matched 0 characters... try again\n"
                                       "search(): performed 5 compares.\n"
                                       "** No match found: could not find pattern foo in text xyzzyfo\n";

#endif
