# QV_SANITIZE="address;undefined" or "thread" builds everything with those sanitizers.
if (QV_SANITIZE)
    list(JOIN QV_SANITIZE "," qv_sanitizer_list)
    add_compile_options(-fsanitize=${qv_sanitizer_list} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${qv_sanitizer_list})
endif()
