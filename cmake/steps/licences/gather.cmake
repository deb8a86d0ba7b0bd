# cmake -DOUT=<folder> -P gather.cmake: copies each component's Debian copyright file into OUT and writes
# OUT/index.txt. A component ("name|package,package") lists the packages that may carry its file (the runtime library first, then
# the development package); the first one installed is taken. A component with none installed is left out
# of the index with a warning (the build does not fail on a machine that lacks the documentation).
set(COMPONENTS
  "SDL2|libsdl2-2.0-0,libsdl2-dev"
  "SDL2_ttf|libsdl2-ttf-2.0-0,libsdl2-ttf-dev"
  "SDL2_image|libsdl2-image-2.0-0,libsdl2-image-dev"
  "SDL2_mixer|libsdl2-mixer-2.0-0,libsdl2-mixer-dev"
  "Box2D|libbox2d2,libbox2d-dev"
  "SQLCipher|libsqlcipher0,libsqlcipher-dev"
  "OpenSSL|libssl3,libssl-dev"
  "libzip|libzip4,libzip-dev"
  "zlib|zlib1g,zlib1g-dev"
  "nlohmann::json|nlohmann-json3-dev"
  "cpp-httplib|libcpp-httplib-dev,libcpp-httplib0.11"
  "GLM|libglm-dev"
  "FreeType|libfreetype6,libfreetype-dev"
  "Fontconfig|libfontconfig1,libfontconfig-dev"
  "Noto Sans CJK|fonts-noto-cjk")
file(MAKE_DIRECTORY ${OUT})
set(INDEX "")
foreach(entry IN LISTS COMPONENTS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 alternatives)
  string(REPLACE "," ";" packages "${alternatives}")
  set(found "")
  foreach(package IN LISTS packages)
    if(NOT found AND EXISTS /usr/share/doc/${package}/copyright)
      set(found ${package})
    endif()
  endforeach()
  if(NOT found)
    message(WARNING "licences: no copyright file for ${name} (${packages})")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${name}" file)
  file(READ /usr/share/doc/${found}/copyright text)
  file(WRITE ${OUT}/${file}.txt "${text}")
  string(APPEND INDEX "${name}|${file}.txt|${found}\n")
endforeach()
file(WRITE ${OUT}/index.txt "${INDEX}")
