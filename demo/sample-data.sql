-- Sample source database of the demo: a small shop. Run by the program
-- itself:  tabulo dest_sql=demo/sample-data.sql database=source.db
-- Every table is rebuilt, so the script can run again on the same file.
-- Rows are made with recursive common table expressions; a few rows carry
-- values that a typed target must reject (a text where a number belongs,
-- a date that does not exist).

DROP TABLE IF EXISTS cities;
DROP TABLE IF EXISTS customers;
DROP TABLE IF EXISTS products;
DROP TABLE IF EXISTS orders_2023;
DROP TABLE IF EXISTS orders_2024;

CREATE TABLE cities (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  country TEXT NOT NULL,
  population INTEGER,
  latitude REAL,
  longitude REAL
);
INSERT INTO cities VALUES
  (1, 'Lisbon', 'PT', 545000, 38.7223, -9.1393),
  (2, 'Porto', 'PT', 232000, 41.1579, -8.6291),
  (3, 'Madrid', 'ES', 3223000, 40.4168, -3.7038),
  (4, 'Sevilla', 'ES', 684000, 37.3891, -5.9845),
  (5, 'Lyon', 'FR', 516000, 45.7640, 4.8357),
  (6, 'Toulouse', 'FR', 479000, 43.6047, 1.4442),
  (7, 'Köln', 'DE', 1084000, 50.9375, 6.9603),
  (8, 'Leipzig', 'DE', 597000, 51.3397, 12.3731),
  (9, 'Gent', 'BE', 263000, 51.0543, 3.7174),
  (10, 'Utrecht', 'NL', 357000, 52.0907, 5.1214),
  (11, 'Aarhus', 'DK', 285000, 56.1629, 10.2039),
  (12, 'Kraków', 'PL', 779000, 50.0647, 19.9450),
  (13, 'Brno', 'CZ', 381000, 49.1951, 16.6068),
  (14, 'Graz', 'AT', 291000, 47.0707, 15.4395),
  (15, 'Bologna', 'IT', 388000, 44.4949, 11.3426),
  (16, 'Tampere', 'FI', 244000, 61.4978, 23.7610),
  (17, 'Göteborg', 'SE', 583000, 57.7089, 11.9746),
  (18, 'Bergen', 'NO', 285000, 60.3913, 5.3221),
  (19, 'Cork', 'IE', 210000, 51.8985, -8.4756),
  (20, 'Unknown', '--', NULL, NULL, NULL);

-- 5,000 customers. "joined" is an ISO date; "credit_limit" is NULL for
-- every eleventh customer; "notes" is mostly NULL and sometimes holds
-- quotes and commas.
CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  email TEXT,
  city_id INTEGER,
  credit_limit REAL,
  joined TEXT,
  notes TEXT
);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO customers
SELECT i,
       first || ' ' || last,
       CASE WHEN i % 17 = 0 THEN NULL
            ELSE lower(first) || '.' || lower(last) || i || '@example.com' END,
       1 + i % 20,
       CASE WHEN i % 11 = 0 THEN NULL ELSE round((i * 37 % 1000) * 12.5 + 0.25, 2) END,
       date('2015-01-01', '+' || (i * 7 % 3300) || ' days'),
       CASE i % 50 WHEN 0 THEN 'Prefers e-mail, not phone'
                   WHEN 1 THEN 'Referred by "Northwind", O''Brien''s team'
                   WHEN 2 THEN 'Line one' || char(10) || 'line two'
                   ELSE NULL END
FROM (SELECT i,
             CASE i % 10 WHEN 0 THEN 'Ana' WHEN 1 THEN 'Bruno' WHEN 2 THEN 'Chloé'
                         WHEN 3 THEN 'Dmitri' WHEN 4 THEN 'Eva' WHEN 5 THEN 'Farid'
                         WHEN 6 THEN 'Greta' WHEN 7 THEN 'Hugo' WHEN 8 THEN 'Ines'
                         ELSE 'Jonas' END AS first,
             CASE (i / 10) % 9 WHEN 0 THEN 'Silva' WHEN 1 THEN 'Müller' WHEN 2 THEN 'Dubois'
                               WHEN 3 THEN 'Rossi' WHEN 4 THEN 'Novak' WHEN 5 THEN 'Jansen'
                               WHEN 6 THEN 'García' WHEN 7 THEN 'Nielsen'
                               ELSE 'Kowalski' END AS last
      FROM n);

-- 800 products. "added" is a date and time; "weight_kg" is NULL for
-- services; "price" has two decimals.
CREATE TABLE products (
  id INTEGER PRIMARY KEY,
  sku TEXT NOT NULL,
  name TEXT NOT NULL,
  price REAL NOT NULL,
  weight_kg REAL,
  added TEXT
);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800)
INSERT INTO products
SELECT i,
       printf('SKU-%05d', i),
       CASE i % 6 WHEN 0 THEN 'Desk lamp' WHEN 1 THEN 'Notebook A5' WHEN 2 THEN 'Installation service'
                  WHEN 3 THEN 'Office chair' WHEN 4 THEN 'USB cable 2 m' ELSE 'Coffee beans 1 kg' END
         || ' #' || i,
       round(1.99 + (i * 53 % 400) * 0.75, 2),
       CASE WHEN i % 6 = 2 THEN NULL ELSE round(0.05 + (i % 40) * 0.37, 3) END,
       datetime('2019-03-01 08:00:00', '+' || (i * 3 % 1500) || ' days', '+' || (i * 13 % 600) || ' minutes')
FROM n;

-- Orders of two years, 20,000 each, of the same structure. "ordered" is
-- written day first with dots (31.12.2023), "shipped" month first with
-- slashes and a time (12/31/2023 14:05) and NULL while not shipped;
-- "amount" has two decimals and "quantity" is a whole number. Every
-- 4,000th row holds "n/a" as its amount, and every 4,000th row shifted by
-- 2,000 a 31st of February: a typed target rejects both.
CREATE TABLE orders_2023 (
  id INTEGER PRIMARY KEY,
  customer_id INTEGER NOT NULL,
  product_id INTEGER NOT NULL,
  ordered TEXT,
  shipped TEXT,
  quantity INTEGER,
  amount,
  status TEXT
);
CREATE TABLE orders_2024 AS SELECT * FROM orders_2023 WHERE 0;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO orders_2023
SELECT i,
       1 + (i * 7919) % 5000,
       1 + (i * 104729) % 800,
       CASE WHEN i % 4000 = 2000 THEN '31.02.2023'
            ELSE strftime('%d.%m.%Y', date('2023-01-01', '+' || (i % 365) || ' days')) END,
       CASE WHEN i % 9 = 0 THEN NULL
            ELSE strftime('%m/%d/%Y %H:%M', datetime('2023-01-03 09:00', '+' || (i % 365) || ' days',
                                                     '+' || (i * 17 % 480) || ' minutes')) END,
       1 + i % 12,
       CASE WHEN i % 4000 = 0 THEN 'n/a' ELSE round((1 + i % 12) * (2.5 + (i * 31 % 700) * 0.4), 2) END,
       CASE WHEN i % 9 = 0 THEN 'open' WHEN i % 97 = 0 THEN 'returned' ELSE 'shipped' END
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO orders_2024
SELECT 20000 + i,
       1 + (i * 6007) % 5000,
       1 + (i * 7727) % 800,
       CASE WHEN i % 4000 = 2000 THEN '31.02.2024'
            ELSE strftime('%d.%m.%Y', date('2024-01-01', '+' || (i % 366) || ' days')) END,
       CASE WHEN i % 8 = 0 THEN NULL
            ELSE strftime('%m/%d/%Y %H:%M', datetime('2024-01-02 10:30', '+' || (i % 366) || ' days',
                                                     '+' || (i * 23 % 420) || ' minutes')) END,
       1 + i % 10,
       CASE WHEN i % 4000 = 0 THEN 'n/a' ELSE round((1 + i % 10) * (3.1 + (i * 29 % 650) * 0.45), 2) END,
       CASE WHEN i % 8 = 0 THEN 'open' WHEN i % 89 = 0 THEN 'returned' ELSE 'shipped' END
FROM n;
