# QV_SANITIZE="address;undefined" or "thread" builds everything with those sanitizers.
if (QV_SANITIZE)
    # GCC leaves float-to-int overflow out of "undefined" (clang has it in):
    # it matters wherever numbers from outside input become indices.
    if ("undefined" IN_LIST QV_SANITIZE)
        list(APPEND QV_SANITIZE float-cast-overflow)
    endif()

    list(JOIN QV_SANITIZE "," qv_sanitizer_list)
    add_compile_options(-fsanitize=${qv_sanitizer_list} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${qv_sanitizer_list})
endif()
