# ZOZIDE_SANITIZE builds every target (libraries, programs and tests) with ASan and UBSan.
if(ZOZIDE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
