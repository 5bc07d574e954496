# Writes OUT, a C++ source that holds the bytes of IN as the array NAME and
# its size as NAME_SIZE, both in namespace orvanel.
# Usage: cmake -DIN=file -DOUT=file.cpp -DNAME=kName -P embed_file.cmake
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 24 bytes keep the generated file readable.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.tmp
     "// Generated from ${IN} by cmake/embed_file.cmake; do not edit.\n"
     "#include <cstddef>\n\nnamespace orvanel {\n"
     "extern const unsigned char ${NAME}[];\nextern const std::size_t ${NAME}Size;\n"
     "const unsigned char ${NAME}[] = {\n${bytes}0};\n"
     "const std::size_t ${NAME}Size = ${size};\n}  // namespace orvanel\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
