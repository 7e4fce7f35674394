// The C target model's public interface.
#pragma once
