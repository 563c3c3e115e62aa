# The values that differ from one operator of the service to the next. They reach the code as "deployment.h".

set(NALTO_CONTRACT_HEAD "@nalto.example/" CACHE STRING "Head of the contract IDs of the system and its client")
set(NALTO_BACKEND_HOST "api.nalto.example" CACHE STRING "Host of the back end")
set(NALTO_TRUSTED_DOMAIN_1 "nalto.example" CACHE STRING "A domain whose documents are trusted")
set(NALTO_TRUSTED_DOMAIN_2 "nalto.localhost" CACHE STRING "The other domain whose documents are trusted")
set(NALTO_TINY_URL_HOST "go.nalto.example" CACHE STRING "Host of short links")
set(NALTO_LIVE_ENTRY_URL_PREFIX "https://live.nalto.example/" CACHE STRING "How the IDs of live programmes begin")
set(NALTO_URN_AUTHORITY "catalogue.nalto.example" CACHE STRING "Authority in the URNs of the built-in channels")
set(NALTO_USER_CHANNEL_HOST "users.nalto.example" CACHE STRING "Authority in the URNs of user channels")
set(NALTO_TAG_AUTHORITY "nalto.example" CACHE STRING "Authority in the tag URIs of the operator's channels")
set(NALTO_FEED_TRACKER_HOST "stats.nalto.example" CACHE STRING "Host whose pictures in feeds only count readers")
set(NALTO_LIVE_HEADER_URN "urn:tv:live.nalto.example:header" CACHE STRING "Header stream of live programmes from before schema 11")
set(NALTO_LIVE_DELEGATE_URN "urn:tv:live.nalto.example:delegate" CACHE STRING "Delegate of live programmes from before schema 11")

configure_file(${CMAKE_CURRENT_LIST_DIR}/deployment.h.in ${PROJECT_BINARY_DIR}/generated/deployment.h)
