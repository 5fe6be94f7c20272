# Turns the credits text into C string literals, one per line, for
# app/credits.cpp: cmake -DINPUT=<credits.txt> -DOUTPUT=<file> -DCOUNT=<lines> -P credits_table.cmake
# Every line of the text is one credit line (an empty line stays empty); a
# line starting with "# " is a heading, whose text gets a leading newline.
# The text must be printable ASCII and hold exactly COUNT lines.
file(READ "${INPUT}" text)
if(NOT text MATCHES "\n$")
  message(FATAL_ERROR "${INPUT}: the last line must end with a line feed")
endif()
if(text MATCHES "[^\n -~]")
  message(FATAL_ERROR "${INPUT}: only printable ASCII characters may be used")
endif()
string(REGEX MATCHALL "\n" line_ends "${text}")
list(LENGTH line_ends count)
if(NOT count EQUAL COUNT)
  message(FATAL_ERROR "${INPUT} holds ${count} lines; the credits list needs exactly ${COUNT}")
endif()
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
# Each line now follows a line feed: "\n<line>" ... "\n<line>".
string(LENGTH "${text}" length)
string(SUBSTRING "\n${text}" 0 ${length} text)
string(REPLACE "\n# " "\n\\n" text "${text}")
string(REPLACE "\n" "\",\n\"" text "${text}")
string(SUBSTRING "${text}" 3 -1 text)
file(WRITE "${OUTPUT}" "${text}\",\n")
