# tagged.mp3, beside the test programs: five seconds of noise at 128 kbit/s from a real encoder, with Japanese tags.
# Any bytes will do as samples, so the encoder is given its own.
find_program(LAME lame REQUIRED)
set(tagged_mp3 ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tagged.mp3)
add_custom_command(OUTPUT ${tagged_mp3} VERBATIM
    COMMAND sh -c "while cat '${LAME}'; do :; done | head -c 882000 | LC_ALL=C.UTF-8 '${LAME}' --quiet -r -b 128 -m j -t \
--add-id3v2 --id3v2-utf16 --tt 春の海 --ta 宮城 --tl Koto --tg Folk --tn 7 - '${tagged_mp3}'")
add_custom_target(test_fixtures DEPENDS ${tagged_mp3})
